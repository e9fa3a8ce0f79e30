# The desktop window records a note under a virtual display: WebKit's stand-in microphone feeds the
# recorder of a new visit in the synthetic records, the recording is stored and audited and the
# note is written; the window prints what it saw and writes a snapshot of the written note.
#
#   cmake -DQUILLARY=... -DCHECK=... -DXVFB_RUN=... -DWORK=... -P recording_smoke.cmake
if(NOT XVFB_RUN)
  message(FATAL_ERROR "xvfb-run is not installed (scripts/setup installs it)")
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/home)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env HOME=${WORK}/home XDG_DATA_HOME=${WORK}/home/.local/share
    XDG_CACHE_HOME=${WORK}/home/.cache XDG_CONFIG_HOME=${WORK}/home/.config
    --unset=QUILLARY_DATA_DIR --unset=DBUS_SESSION_BUS_ADDRESS
    ${XVFB_RUN} -a -s "-screen 0 1600x1000x24"
    ${QUILLARY} --data-dir ${WORK}/data --smoke-recording ${WORK}/recorded.png
  RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE errors TIMEOUT 240)
message("${report}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the window's recording run failed (${status}):\n${errors}")
endif()
execute_process(COMMAND ${CHECK} ${WORK}/recorded.png 1440 900 RESULT_VARIABLE checked)
if(NOT checked EQUAL 0)
  message(FATAL_ERROR "the snapshot is not right: ${WORK}/recorded.png")
endif()
