# The desktop window under a virtual display: start the real window with a temporary data folder
# and home, let the page load from the built-in scheme and answer bridge calls, then check the
# snapshot the window wrote and what it left on disk. With RUN=recording the window instead
# records a note from WebKit's stand-in microphone in a new visit of the synthetic records, and
# prints what it saw before writing a snapshot of the written note.
#
#   cmake -DQUILLARY=... -DCHECK=... -DXVFB_RUN=... -DWORK=... [-DRUN=recording] -P smoke.cmake
if(NOT XVFB_RUN)
  message(FATAL_ERROR "xvfb-run is not installed (scripts/setup installs it)")
endif()
if(RUN STREQUAL "recording")
  set(flag --smoke-recording)
  set(picture ${WORK}/recorded.png)
  set(limit 240)
  set(what "recording run")
else()
  set(flag --smoke-snapshot)
  set(picture ${WORK}/snapshot.png)
  set(limit 150)
  set(what "smoke run")
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/home)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env HOME=${WORK}/home XDG_DATA_HOME=${WORK}/home/.local/share
    XDG_CACHE_HOME=${WORK}/home/.cache XDG_CONFIG_HOME=${WORK}/home/.config
    --unset=QUILLARY_DATA_DIR --unset=DBUS_SESSION_BUS_ADDRESS
    ${XVFB_RUN} -a -s "-screen 0 1600x1000x24"
    ${QUILLARY} --data-dir ${WORK}/data ${flag} ${picture}
  RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE errors TIMEOUT ${limit})
message("${report}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the window's ${what} failed (${status}):\n${errors}")
endif()
execute_process(COMMAND ${CHECK} ${picture} 1440 900 RESULT_VARIABLE checked)
if(NOT checked EQUAL 0)
  message(FATAL_ERROR "the snapshot is not right: ${picture}")
endif()
if(RUN STREQUAL "recording")
  return()
endif()
if(NOT IS_DIRECTORY ${WORK}/home/Documents/Quillary)
  message(FATAL_ERROR "deliverables_dir answered but did not create the folder")
endif()
if(NOT IS_DIRECTORY ${WORK}/data/webview/data)
  message(FATAL_ERROR "the web view did not keep its data under the data folder")
endif()

# A start-up failure (here a data folder that cannot be created) is reported in one line.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env HOME=${WORK}/home ${XVFB_RUN} -a -s "-screen 0 1600x1000x24"
    ${QUILLARY} --data-dir /proc/quillary-cannot-be-here
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE errors TIMEOUT 60)
if(NOT status EQUAL 1 OR NOT errors MATCHES "^error while running the Orvane shell: ")
  message(FATAL_ERROR "a start-up failure gave status ${status} and:\n${errors}")
endif()
