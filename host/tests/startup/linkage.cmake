# The executable starts without the window's libraries, nor those of reading PDF files, the
# keyring and the web server, and keeps its hardening; the modules carry them, hardened too.
#
#   cmake -DQUILLARY=... -DWINDOW_MODULE=... "-DMODULES=<the other modules>" -DSAMPLES=<samples/>
#         -DWORK=<scratch folder> -P linkage.cmake
find_program(LDD ldd REQUIRED)
find_program(READELF readelf REQUIRED)

execute_process(COMMAND ${LDD} ${QUILLARY} OUTPUT_VARIABLE loaded RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ldd could not read ${QUILLARY}")
endif()
foreach(library libwebkit2gtk libjavascriptcoregtk libgtk-3 libgdk-3 libgstreamer libsoup libcurl
    libpoppler libfreetype libfontconfig libnss3 libsecret libglib libgio libcpp-httplib libssl
    libhpdf libpng libzip libpugixml)
  if(loaded MATCHES "${library}")
    message(FATAL_ERROR "the executable loads ${library} at start-up:\n${loaded}")
  endif()
endforeach()

execute_process(COMMAND ${LDD} ${WINDOW_MODULE} OUTPUT_VARIABLE module_loaded)
if(NOT module_loaded MATCHES "libwebkit2gtk-4\\.1")
  message(FATAL_ERROR "the window module does not link WebKitGTK:\n${module_loaded}")
endif()

# Full RELRO (a read-only relocation segment, every symbol bound at start) and a
# position-independent executable with a non-executable stack.
foreach(file ${QUILLARY} ${WINDOW_MODULE} ${MODULES})
  execute_process(COMMAND ${READELF} -W -l -d ${file} OUTPUT_VARIABLE elf)
  if(NOT elf MATCHES "GNU_RELRO" OR NOT elf MATCHES "\\(FLAGS\\)[^\n]*BIND_NOW")
    message(FATAL_ERROR "${file} is not linked with full RELRO:\n${elf}")
  endif()
  if(elf MATCHES "GNU_STACK[^\n]*RWE")
    message(FATAL_ERROR "${file} has an executable stack")
  endif()
endforeach()
execute_process(COMMAND ${READELF} -W -h -d ${QUILLARY} OUTPUT_VARIABLE header)
if(NOT header MATCHES "Type:[ ]+DYN" OR NOT header MATCHES "\\(FLAGS_1\\)[^\n]*PIE")
  message(FATAL_ERROR "${QUILLARY} is not a position-independent executable:\n${header}")
endif()

# The modules are found relative to the executable: in ../lib/quillary/ as installed, and a clear
# line when one is missing. Without a display the window module answers that there is none, which
# shows that it was loaded.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/usr/bin ${WORK}/usr/lib/quillary ${WORK}/alone ${WORK}/data)
file(COPY ${QUILLARY} DESTINATION ${WORK}/usr/bin)
file(COPY ${WINDOW_MODULE} ${MODULES} DESTINATION ${WORK}/usr/lib/quillary)
file(COPY ${QUILLARY} DESTINATION ${WORK}/alone)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY ${WORK}/usr/bin/quillary
  RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 1 OR NOT errors MATCHES "^quillary: no display to open the window on")
  message(FATAL_ERROR "the installed layout did not load its window module (${status}):\n${errors}")
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY ${WORK}/alone/quillary
  RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 1 OR NOT errors MATCHES
   "^error while running the Orvane shell: cannot load the window module [^\n]*/lib/quillary/quillary-window\\.so")
  message(FATAL_ERROR "a missing window module gave status ${status} and:\n${errors}")
endif()
# A PDF and a Word file are read, a PDF written and the interface served, through the installed
# modules.
execute_process(COMMAND ${WORK}/usr/bin/quillary read ${SAMPLES}/hollowbrook-note-1.docx
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT out MATCHES "HOLLOWBROOK")
  message(FATAL_ERROR "the installed layout did not read a Word file (${status}):\n${out}${errors}")
endif()
execute_process(COMMAND ${WORK}/usr/bin/quillary read ${SAMPLES}/hollowbrook-note-2.pdf
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT out MATCHES "Owen Harrowgate")
  message(FATAL_ERROR "the installed layout did not read a PDF (${status}):\n${out}${errors}")
endif()
file(WRITE ${WORK}/dictation.txt "Neck pain 6/10. Cervical rotation 60 degrees.\n")
execute_process(COMMAND ${WORK}/usr/bin/quillary compose --patient "Jane Doe" --date 2026-03-02
    --visit 2 --pdf ${WORK}/note.pdf ${WORK}/dictation.txt
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE errors)
if(EXISTS ${WORK}/note.pdf)
  file(READ ${WORK}/note.pdf pdf_start LIMIT 5)
endif()
if(NOT status EQUAL 0 OR NOT pdf_start MATCHES "^%PDF-")
  message(FATAL_ERROR "the installed layout did not write a PDF (${status}):\n${out}${errors}")
endif()
execute_process(COMMAND ${WORK}/usr/bin/quillary serve --port 0 --data-dir ${WORK}/data
  TIMEOUT 3 OUTPUT_VARIABLE out ERROR_VARIABLE errors)
if(NOT out MATCHES "^Quillary is serving on http://127\\.0\\.0\\.1:[0-9]+/#token=")
  message(FATAL_ERROR "the installed layout did not serve:\n${out}${errors}")
endif()
execute_process(COMMAND ${WORK}/alone/quillary read ${SAMPLES}/hollowbrook-note-2.pdf
  RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 1 OR NOT errors MATCHES
   "PDF files cannot be read: cannot load the module [^\n]*/lib/quillary/quillary-pdf-reader\\.so: ")
  message(FATAL_ERROR "a missing PDF module gave status ${status} and:\n${errors}")
endif()
execute_process(COMMAND ${WORK}/alone/quillary --version RESULT_VARIABLE status OUTPUT_VARIABLE out)
if(NOT status EQUAL 0 OR NOT out STREQUAL "Quillary 1.0.0\n")
  message(FATAL_ERROR "the command line needs the window module: ${status} ${out}")
endif()
file(REMOVE_RECURSE ${WORK})
