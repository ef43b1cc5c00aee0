# The installer's languages, made from the program's language files: for each language of
# SV_LANGUAGES (src/ui/CMakeLists.txt) NSIS's own texts of its pages, by the language's NSIS name,
# and the texts of the installer's sections and messages, the keys installer.* of its file. The
# installer's script includes what sv_write_installer_languages writes (NSIS.template.in).
#
# English comes first: NSIS speaks the first language where the system's is none of them, as the
# program speaks English then.

# NSIS writes "$" as "$$" and a double quote as "$\"" inside a string in double quotes.
function(sv_nsis_string text out)
  string(REPLACE "$" "$$" text "${text}")
  string(REPLACE "\"" "$\\\"" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(sv_write_installer_languages output)
  set(ordered "")
  foreach(language IN LISTS SV_LANGUAGES)
    if(language MATCHES "^en:")
      list(PREPEND ordered "${language}")
    else()
      list(APPEND ordered "${language}")
    endif()
  endforeach()
  set(pages "")
  set(strings "")
  set(codes "")
  set(ids "")
  foreach(language IN LISTS ordered)
    string(REPLACE ":" ";" parts "${language}")
    list(GET parts 0 code)
    list(GET parts 1 name)
    string(TOUPPER "${name}" upper)
    set(file ${SV_LANGUAGE_DIR}/${code}.txt)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    string(APPEND pages "!insertmacro MUI_LANGUAGE \"${name}\"\n")
    file(STRINGS ${file} lines ENCODING UTF-8 REGEX "^installer\\.[A-Za-z]+ *=")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^installer\\.([A-Za-z]+) *= *(.*[^ ]) *$" "\\1;\\2" entry "${line}")
      list(GET entry 0 key)
      list(GET entry 1 text)
      sv_nsis_string("${text}" text)
      string(APPEND strings "LangString ${key} \${LANG_${upper}} \"${text}\"\n")
    endforeach()
    string(APPEND codes "  \${If} $LANGUAGE = \${LANG_${upper}}\n    StrCpy $0 \"${code}\"\n  \${EndIf}\n")
    string(APPEND ids "  \${If} $1 == \"${code}\"\n    StrCpy $LANGUAGE \${LANG_${upper}}\n  \${EndIf}\n")
  endforeach()
  set(text "; Made by the build from src/ui/lang (packaging/nsis/languages.cmake); edit those files.
${pages}
${strings}
; The program's code of the language the installer speaks (\"de\"), in $0.
!macro SV_LANGUAGE_CODE
  StrCpy $0 \"\"
${codes}!macroend

; The installer speaks the language the value in $0 names (\"de\", \"DE-at\"), where it has it.
!macro SV_LANGUAGE_OF_VALUE
  StrCpy $1 $0 2
  StrCpy $2 $0 1 2
  \${If} $2 != \"\"
  \${AndIf} $2 != \"-\"
  \${AndIf} $2 != \"_\"
    StrCpy $1 \"\"
  \${EndIf}
${ids}!macroend
")
  file(WRITE ${output} "${text}")
endfunction()
