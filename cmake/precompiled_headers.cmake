# Most of the compile time of the Qt and test sources goes into parsing the
# same Qt and GoogleTest headers again; each target with many sources parses
# them once. KESTRIN_PCH=OFF builds without, to find a missing include.
option(KESTRIN_PCH "Precompile the Qt and GoogleTest headers of the larger targets" ON)

set(_widget_targets kelwidgets kelwindows kelcustwindows kelmultwindows)
set(_widget_tests kelwindows_tests kelbatchwindows_tests kelbatchmode_tests kelsharedwindows_tests
    kelrundialogs_tests kelwidgets_tests kelcust_windows_tests kelmult_windows_tests)
set(_core_targets kelengine keleditor kelcustlogic kelmultlogic kelbatch_cli)
set(_core_tests kelengine_tests keleditor_tests kelbatch_tests kelcust_logic_tests kelmult_logic_tests)
set(_plain_tests zanto_codecs_tests zanto_adjust_tests zanto_core_tests zanto_resample_tests
    zanto_shell_logic_tests platform_tests)

function(_kestrin_pch targets)
  foreach(target ${targets})
    if(TARGET ${target})
      target_precompile_headers(${target} PRIVATE ${ARGN})
    endif()
  endforeach()
endfunction()

if(KESTRIN_PCH)
  _kestrin_pch("${_widget_targets}" <QtWidgets>)
  _kestrin_pch("${_core_targets}" <QtCore>)
  if(KESTRIN_TESTS)
    _kestrin_pch("${_widget_tests}" <gtest/gtest.h> <QtWidgets>)
    _kestrin_pch("${_core_tests}" <gtest/gtest.h> <QtCore>)
    _kestrin_pch("${_plain_tests}" <gtest/gtest.h>)
  endif()
endif()
