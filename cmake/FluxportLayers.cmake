# The layers of the libraries, checked at configure time: every arrow of the
# link graph (LINK_LIBRARIES of each library and program of ours) must point
# to a library of a lower rank, so no arrow points upwards and none closes a
# cycle, and a library may use only libraries of its own or a lower layer
# (the folders under src/: common < link < acquisition < zivexport, zivimport
# < app). A new library gets its rank here; a configure that finds a wrong
# arrow stops with the arrow named.

# Rank of each library; arrows go from a higher rank to a lower one.
set(FLUXPORT_RANKS
  fluxport_common=0
  fluxport_link=1 fluxport_store=1 fluxport_measurements=1 fluxport_zivdocument=1 fluxport_sim=1
  fluxport_link_ble=2 fluxport_measurementstore=2 fluxport_zivreader=2
  fluxport_link_bleqt=3 fluxport_acquisition=3 fluxport_archive=3
  fluxport_viewer=4
  fluxport_zivexport=4
  fluxport_zivimport=5
  fluxport_appcore=6
  fluxport_appgui=7)

# Layer of each library, after its folder under src/ (tools: beside common).
set(FLUXPORT_LAYERS
  fluxport_common=0 fluxport_sim=0
  fluxport_link=1 fluxport_link_ble=1 fluxport_link_bleqt=1
  fluxport_store=2 fluxport_measurements=2 fluxport_measurementstore=2 fluxport_acquisition=2
  fluxport_zivdocument=3 fluxport_zivexport=3 fluxport_zivreader=3 fluxport_zivimport=3
  fluxport_appcore=4 fluxport_appgui=4 fluxport_viewer=4 fluxport_archive=4)

# Libraries a build may leave out: the Windows build has no QtBluetooth and,
# without the window's Qt modules, no window and no viewer, and it builds no
# simulator.
set(FLUXPORT_OPTIONAL_LIBRARIES
  fluxport_link_bleqt fluxport_viewer fluxport_appgui fluxport_sim)

function(fluxport_value_of list key out)
  set(value "")
  foreach(entry IN LISTS ${list})
    if(entry MATCHES "^${key}=(.*)$")
      set(value ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(fluxport_check_layers)
  set(problems "")
  foreach(entry IN LISTS FLUXPORT_RANKS)
    string(REGEX REPLACE "=.*" "" target ${entry})
    if(NOT TARGET ${target})
      if(NOT target IN_LIST FLUXPORT_OPTIONAL_LIBRARIES)
        list(APPEND problems "${target} has a rank but is no target")
      endif()
      continue()
    endif()
    fluxport_value_of(FLUXPORT_RANKS ${target} rank)
    fluxport_value_of(FLUXPORT_LAYERS ${target} layer)
    get_target_property(links ${target} LINK_LIBRARIES)
    foreach(used IN LISTS links)
      if(NOT used MATCHES "^fluxport_" OR used STREQUAL "fluxport_warnings")
        continue()
      endif()
      fluxport_value_of(FLUXPORT_RANKS ${used} usedRank)
      fluxport_value_of(FLUXPORT_LAYERS ${used} usedLayer)
      if(usedRank STREQUAL "")
        list(APPEND problems "${target} -> ${used}: ${used} has no rank")
      elseif(NOT usedRank LESS rank)
        list(APPEND problems "${target} -> ${used}: points upwards or closes a cycle")
      elseif(usedLayer GREATER layer)
        list(APPEND problems "${target} -> ${used}: uses a higher layer")
      endif()
    endforeach()
  endforeach()
  if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "Library layers broken:\n  ${text}")
  endif()
endfunction()
