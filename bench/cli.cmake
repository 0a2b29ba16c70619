# kelpmoor-cli: the balance simulator and the script driver on the shipped content.
kelpmoor_bench(kelpmoor_cli_bench cli_bench.cpp kelpmoor_cli)
