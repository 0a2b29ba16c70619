# kelpmoor-cli: the balance simulator and the script driver on the shipped content.
if(TARGET kelpmoor_cli)
  kelpmoor_bench(kelpmoor_cli_bench cli_bench.cpp kelpmoor_cli)
endif()
