# The Debian package (bash setup.sh package): CPack's DEB generator over the
# install rules. Its documentation (copyright, changelog, manual page) is
# compressed here the way Debian wants it: gzip -9n, no time stamp.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(pkg_dir ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_CURRENT_LIST_DIR}/lindora.1 ${pkg_dir}/lindora.1 @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog ${pkg_dir}/changelog @ONLY)
add_custom_command(OUTPUT ${pkg_dir}/lindora.1.gz ${pkg_dir}/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9nf -k ${pkg_dir}/lindora.1
  COMMAND ${GZIP_PROGRAM} -9nf -k ${pkg_dir}/changelog
  DEPENDS ${pkg_dir}/lindora.1 ${pkg_dir}/changelog
  COMMENT "Compressing the manual page and the changelog")
add_custom_target(package-docs ALL DEPENDS ${pkg_dir}/lindora.1.gz ${pkg_dir}/changelog.gz)
install(FILES ${pkg_dir}/lindora.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${pkg_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lindora)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lindora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tarnel")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "English reading companion for Chinese-speaking learners")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Lindora reads English text aloud line by line, explains the word under the
mouse pointer in Chinese, glosses a whole text word for word into Chinese,
speaks every character typed, and works as a language repeater that plays
wav, mp3 and MIDI files and records the learner's voice. The dictionary
(ECDICT) and the glossary (CC-CEDICT) are included.

Lindora 是为说汉语的英语学习者准备的桌面伴读工具：逐行朗读英文，
鼠标指向单词即读出并显示中文意思，整篇英文逐词译成中文，读出键入的
每个字母，并可作为复读机播放 wav、mp3、MIDI 文件和录音。界面为简体中文。")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tarnel <tarnel@lindora.github.io>")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/lindora/lindora")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the shared libraries do not name: FluidSynth, Flite and SDL, which the
# program opens when first used (their packages' own minimum versions, from
# their shlibs files), the faces of the windows and the IPA, and the General
# MIDI sound font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libfluidsynth3 (>= 2.3.1), libflite1 (>= 2.2), libsdl2-2.0-0 (>= 2.26), libsndfile1 (>= 1.2), libsoundtouch1 (>= 2.3), libsqlite3-0 (>= 3.40), fonts-noto-cjk, fonts-arphic-ukai, fonts-liberation2, fonts-dejavu-core, timgm6mb-soundfont")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_SET_DESTDIR OFF)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
