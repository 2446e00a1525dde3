# Has Ardour's VST 3 scanner, a real Linux host, load the bundle and list its class.
# Arguments: SCANNER, LIBRARY_PATH (Ardour's own libraries), BUNDLE, HOME (a scratch
# folder for the scanner's cache).
if(NOT EXISTS "${SCANNER}")
  message(FATAL_ERROR "${SCANNER} is missing: scripts/install-dependencies.sh installs Ardour")
endif()
file(REMOVE_RECURSE "${HOME}")
file(MAKE_DIRECTORY "${HOME}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env "LD_LIBRARY_PATH=${LIBRARY_PATH}" "HOME=${HOME}" "XDG_CACHE_HOME=${HOME}/cache"
          "XDG_CONFIG_HOME=${HOME}/config" "XDG_DATA_HOME=${HOME}/data" ${SCANNER} -v -f ${BUNDLE}
  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 120)
set(all "${output}${errors}")
message(STATUS "${all}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the scanner failed (${status})")
endif()
if(all MATCHES "\\[ERROR\\]")
  message(FATAL_ERROR "the scanner reported an error")
endif()
foreach(expected
    "Found Plugin: TalvikQuorvel"
    "uid=\"F2AEE70D00DE4F4E546C566B7A546D67\""
    "name=\"TalvikQuorvel\" vendor=\"Talvik\" category=\"Fx\\|Saturation\" version=\"2.0.0\" sdk-version=\"VST 3.7.7\""
    "n_inputs=\"2\" n_outputs=\"2\" n_aux_inputs=\"0\" n_aux_outputs=\"0\" n_midi_inputs=\"0\" n_midi_outputs=\"0\"")
  if(NOT all MATCHES "${expected}")
    message(FATAL_ERROR "the scanner's listing lacks ${expected}")
  endif()
endforeach()
