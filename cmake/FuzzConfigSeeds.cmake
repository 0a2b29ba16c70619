# Writes one seed of the configuration fuzz target per shipped content file: the file's text after
# the byte that picks it (the target takes the first byte modulo 13 as the index into its file
# list, so 'A' + index picks the file and keeps the seed plain text).
#   cmake -DCONFIG_DIR=<assets/StreamingAssets/config> -DOUT_DIR=<folder> -P FuzzConfigSeeds.cmake
# The order is that of kConfigFiles in fuzz/persistence_fuzz_content.h.
set(files resources functions scenes jobs buildings random_events quests achievements privileges
          exploration_dungeons exploration_rooms exploration_events balance_global)
set(letters A B C D E F G H I J K L M)
file(MAKE_DIRECTORY "${OUT_DIR}")
foreach(index RANGE 12)
  list(GET files ${index} name)
  list(GET letters ${index} letter)
  file(READ "${CONFIG_DIR}/${name}.json" text)
  file(WRITE "${OUT_DIR}/shipped_${name}.json" "${letter}${text}")
endforeach()
