# What a target links, directly or through the libraries it links, checked at
# configure time: a library that must run where the system gives it no
# threads (the page's modules) fails the configure when something it links
# brings a thread library back.

# The targets `target` links: its own link line and what its dependents
# inherit from it, a private dependency of a static library included.
function(_merantok_linked target out)
  set(linked)
  foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(items ${target} ${property})
    if(NOT items)
      continue()
    endif()
    foreach(item IN LISTS items)
      # A library linked under a condition counts as linked.
      while(item MATCHES "^\\$<[^:>]*:(.*)>$")
        set(item "${CMAKE_MATCH_1}")
      endwhile()
      # Markers of the directory a link was written in are not libraries.
      if(item MATCHES "^::@" OR NOT TARGET "${item}")
        continue()
      endif()
      get_target_property(aliased "${item}" ALIASED_TARGET)
      if(aliased)
        set(item "${aliased}")
      endif()
      list(APPEND linked "${item}")
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES linked)
  set(${out} "${linked}" PARENT_SCOPE)
endfunction()

# Fails the configure when any of the targets after `forbidden` reaches it,
# naming the chain of links from the target to it.
function(merantok_forbid_link forbidden)
  foreach(start IN LISTS ARGN)
    if(NOT TARGET ${start})
      message(FATAL_ERROR "merantok_forbid_link: no target ${start}")
    endif()
    # Breadth first, each target reached remembering the chain to it.
    set(queue ${start})
    set(seen ${start})
    string(MAKE_C_IDENTIFIER "${start}" key)
    set(chain_${key} ${start})
    while(queue)
      list(POP_FRONT queue target)
      string(MAKE_C_IDENTIFIER "${target}" key)
      set(chain "${chain_${key}}")
      _merantok_linked(${target} linked)
      foreach(next IN LISTS linked)
        if(next IN_LIST seen)
          continue()
        endif()
        list(APPEND seen ${next})
        if(next STREQUAL forbidden)
          message(FATAL_ERROR "${start} must not link ${forbidden}, and links it: ${chain} -> ${next}")
        endif()
        string(MAKE_C_IDENTIFIER "${next}" key)
        set(chain_${key} "${chain} -> ${next}")
        list(APPEND queue ${next})
      endforeach()
    endwhile()
  endforeach()
endfunction()
