# A concern that differs between platforms keeps each form in a file of its own, named
# <Concern>Linux.cpp and <Concern>Windows.cpp; a source list keeps only this platform's forms.
function(tovaru_keep_platform_sources sources_var)
  if(WIN32)
    list(FILTER ${sources_var} EXCLUDE REGEX "Linux\\.cpp$")
  else()
    list(FILTER ${sources_var} EXCLUDE REGEX "Windows\\.cpp$")
  endif()
  set(${sources_var} ${${sources_var}} PARENT_SCOPE)
endfunction()
