# The game's pictures: SVG sources under assets/art rasterised into the build tree, plus the UI
# font copied from the system package, so the generated folder is a complete resource overlay.
#
#   assets/art/svg/<resource path>.svg      hand-written pictures
#   assets/art/generators/gen_*.py          scripts that emit families of SVGs
#
# Each generator lists its pictures at configure time (--list) and writes only the SVGs whose text
# changed (--out), so after an edit ninja re-rasterises just the pictures that really changed.
# Output: ${KELPMOOR_GENERATED_RESOURCES_DIR}/<resource path>.png, found by engine::Resources.

find_program(KELPMOOR_RSVG_CONVERT rsvg-convert)
if(NOT KELPMOOR_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert not found: run scripts/setup (Debian package librsvg2-bin)")
endif()
# Debian's interpreter first: the generators use only its standard library.
find_program(KELPMOOR_PYTHON NAMES python3 HINTS /usr/bin)
if(NOT KELPMOOR_PYTHON)
  message(FATAL_ERROR "python3 not found: run scripts/setup")
endif()

set(KELPMOOR_ART_DIR "${CMAKE_SOURCE_DIR}/assets/art")
set(KELPMOOR_GENERATED_RESOURCES_DIR "${CMAKE_BINARY_DIR}/generated/Resources")
set(_art_svg_out "${CMAKE_BINARY_DIR}/generated/art-svg")

set(_art_pngs)
set(_art_stamps)
set(_art_names)

# rsvg-convert writes at the size the SVG's width and height attributes give.
function(_kelpmoor_rasterise svg name)
  set(png "${KELPMOOR_GENERATED_RESOURCES_DIR}/${name}.png")
  get_filename_component(dir "${png}" DIRECTORY)
  add_custom_command(
    OUTPUT "${png}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${dir}"
    COMMAND "${KELPMOOR_RSVG_CONVERT}" --format=png --output "${png}" "${svg}"
    DEPENDS "${svg}" ${ARGN}
    COMMENT "Rasterising ${name}"
    VERBATIM)
  set(_art_pngs ${_art_pngs} "${png}" PARENT_SCOPE)
endfunction()

# Hand-written sources.
file(GLOB_RECURSE _art_hand RELATIVE "${KELPMOOR_ART_DIR}/svg" CONFIGURE_DEPENDS
     "${KELPMOOR_ART_DIR}/svg/*.svg")
foreach(rel IN LISTS _art_hand)
  string(REGEX REPLACE "\\.svg$" "" name "${rel}")
  _kelpmoor_rasterise("${KELPMOOR_ART_DIR}/svg/${rel}" "${name}")
  list(APPEND _art_names "${name}")
endforeach()

# Generated families. Every generator shares the palette and drawing helpers of artlib.py.
file(GLOB _art_generators CONFIGURE_DEPENDS "${KELPMOOR_ART_DIR}/generators/gen_*.py")
file(GLOB _art_generator_libs CONFIGURE_DEPENDS "${KELPMOOR_ART_DIR}/generators/*lib*.py")
# Content the generators read: the job card art is named after the shipped jobs.
set(_art_content_inputs "${KELPMOOR_ASSETS_DIR}/StreamingAssets/config/jobs.json")
foreach(gen IN LISTS _art_generators)
  get_filename_component(gen_name "${gen}" NAME_WE)
  # A changed generator can change its list of pictures: configure again.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${gen}" ${_art_generator_libs}
                                                               ${_art_content_inputs})
  execute_process(
    COMMAND "${KELPMOOR_PYTHON}" "${gen}" --list
    OUTPUT_VARIABLE listed
    RESULT_VARIABLE listed_rc
    ERROR_VARIABLE listed_err)
  if(NOT listed_rc EQUAL 0)
    message(FATAL_ERROR "${gen} --list failed: ${listed_err}")
  endif()
  string(REPLACE "\n" ";" listed "${listed}")
  set(svgs)
  set(names)
  foreach(name IN LISTS listed)
    if(name STREQUAL "")
      continue()
    endif()
    list(APPEND svgs "${_art_svg_out}/${name}.svg")
    list(APPEND names "${name}")
  endforeach()
  set(stamp "${_art_svg_out}/${gen_name}.stamp")
  add_custom_command(
    OUTPUT "${stamp}"
    BYPRODUCTS ${svgs}
    COMMAND "${KELPMOOR_PYTHON}" "${gen}" --out "${_art_svg_out}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
    DEPENDS "${gen}" ${_art_generator_libs} ${_art_content_inputs}
    COMMENT "Drawing ${gen_name}"
    VERBATIM)
  list(APPEND _art_stamps "${stamp}")
  foreach(name IN LISTS names)
    _kelpmoor_rasterise("${_art_svg_out}/${name}.svg" "${name}")
  endforeach()
  list(APPEND _art_names ${names})
endforeach()

list(SORT _art_names)
list(REMOVE_DUPLICATES _art_names)
set(KELPMOOR_ART_NAMES ${_art_names})

# The UI font: the Debian CJK font the game already falls back to, shipped under the name the
# HUD loads so an Android package can carry it. A file of the build machine, also when the
# target's headers and libraries are looked for elsewhere.
find_file(KELPMOOR_UI_FONT_SOURCE wqy-microhei.ttc
          PATHS /usr/share/fonts/truetype/wqy NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
set(_art_font_out)
if(KELPMOOR_UI_FONT_SOURCE)
  set(_art_font_out "${KELPMOOR_GENERATED_RESOURCES_DIR}/Fonts/KelpmoorUIFont.ttc")
  add_custom_command(
    OUTPUT "${_art_font_out}"
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${KELPMOOR_UI_FONT_SOURCE}" "${_art_font_out}"
    DEPENDS "${KELPMOOR_UI_FONT_SOURCE}"
    COMMENT "Packaging Fonts/KelpmoorUIFont"
    VERBATIM)
else()
  message(WARNING "wqy-microhei.ttc not found (fonts-wqy-microhei): Fonts/KelpmoorUIFont is not packaged")
endif()

# Every generated picture name, one a line: the list the art test checks the folder against.
set(_art_list_file "${CMAKE_BINARY_DIR}/generated/art-names.txt")
string(REPLACE ";" "\n" _art_list_text "${_art_names}")
file(CONFIGURE OUTPUT "${_art_list_file}" CONTENT "${_art_list_text}\n")

# The stamps attach the generators to the target; each picture waits only for its own SVG.
add_custom_target(kelpmoor_art ALL DEPENDS ${_art_stamps} ${_art_pngs} ${_art_font_out})

# Every picture with its name on one sheet, to look at the set as a whole (not built by default).
add_custom_target(kelpmoor_art_contact_sheet
  COMMAND "${KELPMOOR_PYTHON}" "${KELPMOOR_ART_DIR}/contact_sheet.py"
          "${KELPMOOR_GENERATED_RESOURCES_DIR}" "${CMAKE_BINARY_DIR}/art-contact-sheet.png"
  DEPENDS kelpmoor_art
  COMMENT "Drawing the art contact sheet"
  VERBATIM)

# The engine finds the generated folder next to assets/Resources; the game and every test that
# loads pictures wait for it.
if(TARGET kelpmoor_engine)
  target_compile_definitions(kelpmoor_engine PRIVATE
    "KELPMOOR_GENERATED_RESOURCES_DIR=\"${KELPMOOR_GENERATED_RESOURCES_DIR}\"")
  foreach(consumer IN ITEMS kelpmoor kelpmoor_app_tests kelpmoor_game_tests)
    if(TARGET ${consumer})
      add_dependencies(${consumer} kelpmoor_art)
    endif()
  endforeach()
  # Every picture the game names by path must be in the generated set.
  if(KELPMOOR_BUILD_TESTS)
    kelpmoor_test_suite(kelpmoor_art_tests DIR tests/art LABEL art DEPS kelpmoor_engine)
  endif()
  if(TARGET kelpmoor_art_tests)
    add_dependencies(kelpmoor_art_tests kelpmoor_art)
    target_compile_definitions(kelpmoor_art_tests PRIVATE
      "KELPMOOR_GENERATED_RESOURCES_DIR=\"${KELPMOOR_GENERATED_RESOURCES_DIR}\""
      "KELPMOOR_ART_NAMES_FILE=\"${_art_list_file}\"")
  endif()
endif()
