# The Debian package: `cpack -G DEB` in a build folder writes quillary_1.0.0_amd64.deb from the
# install rules (scripts/package does all of it). Its dependencies come from dpkg-shlibdeps.
#
#   /usr/bin/quillary                        the executable
#   /usr/lib/quillary/quillary-window.so     the window, opened on demand, and the other modules
#                                            (quillary-pdf-reader.so, quillary-pdf-writer.so,
#                                            quillary-docx-reader.so, quillary-keyring.so,
#                                            quillary-serve.so)
#   /usr/share/applications/quillary.desktop, /usr/share/icons/hicolor/*/apps/quillary.*
#   /usr/share/metainfo/com.orvane.quillary.metainfo.xml
#   /usr/share/man/man1/quillary.1.gz, /usr/share/bash-completion/completions/quillary
#   /usr/share/doc/quillary/copyright, changelog.gz
set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
set(packaging_out ${PROJECT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${packaging_out})

# Compressed as Debian wants them: the greatest compression, no name or time stamp inside.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
foreach(pair "quillary.1:quillary.1.gz" "changelog:changelog.gz")
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 source)
  list(GET pair 1 compressed)
  add_custom_command(OUTPUT ${packaging_out}/${compressed}
    COMMAND ${GZIP_EXECUTABLE} -9nc ${packaging_dir}/${source} > ${packaging_out}/${compressed}
    DEPENDS ${packaging_dir}/${source}
    COMMENT "Compressing ${source}")
  list(APPEND packaging_outputs ${packaging_out}/${compressed})
endforeach()
add_custom_target(quillary_packaging_files ALL DEPENDS ${packaging_outputs})

install(FILES ${packaging_dir}/com.orvane.quillary.metainfo.xml DESTINATION share/metainfo)
install(FILES ${packaging_out}/quillary.1.gz DESTINATION share/man/man1)
install(FILES ${packaging_dir}/quillary.bash-completion DESTINATION share/bash-completion/completions
  RENAME quillary)
install(FILES ${packaging_dir}/copyright ${packaging_out}/changelog.gz
  DESTINATION share/doc/quillary)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillary)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Orvane)
set(CPACK_PACKAGE_CONTACT "Orvane <support@orvane.com>")
# Debian's synopsis may not open with the package's name, so the product's own description
# ("Quillary — Powered by Orvane") opens the long description instead.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "clinical documentation from a spoken account of the visit")
set(CPACK_PACKAGE_DESCRIPTION
  "Quillary — Powered by Orvane.\n\
.\n\
Quillary turns a clinician's spoken or typed account of a musculoskeletal visit\n\
(chiropractic, physical therapy) into the visit note in that clinician's own\n\
format, learned from three of their past notes. It keeps patients and visits in\n\
local databases, tracks every clinical value across visits with trends and a\n\
suggested plan, and seals finalized notes in a hash-chained record of actions.\n\
It works offline; the same interface can also be served to a browser on this\n\
computer, and its clinical engine run on files from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcurl is opened by name when the first request is sent, so dpkg-shlibdeps cannot see it; the
# rest of the list comes from dpkg-shlibdeps. 7.85 brought CURLOPT_PROTOCOLS_STR.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.85.0)")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The microphone and playback go through GStreamer's plug-ins, which nothing links.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad, xdg-utils")
include(CPack)
