# cmake -DBUNDLE=Quillmoor.lv2 -P Lv2Turtle.cmake: what DPF's generator
# cannot say in the bundle's Turtle.
# - It names only the units it knows (Hz, dB, %, ...) and writes any other
#   as a unit of its own: the modulation depths' "coef" becomes LV2's own
#   coefficient unit.
# - It writes the host's bypass (the enabled port) into every preset, so
#   choosing one would switch a bypassed instance back on: a preset is a
#   sound, not the host's bypass.
# - It writes Oversampling into every preset too, so choosing one would turn
#   a chosen 2x, 4x or 8x off: Oversampling is the instance's setting, which
#   loading a preset keeps in every format (the plug-in passes by the
#   state's value; the port is where it lives).
# replace_known(VARIABLE PATH FROM TO WHAT): every FROM in VARIABLE becomes
# TO; a FROM not found means DPF now writes WHAT differently, which stops the
# build rather than ship a bundle this step did not mend.
function(replace_known variable path from to what)
    string(FIND "${${variable}}" "${from}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${path}: DPF wrote ${what} in a form this step does not know")
    endif()
    string(REPLACE "${from}" "${to}" result "${${variable}}")
    set(${variable} "${result}" PARENT_SCOPE)
endfunction()

file(READ "${BUNDLE}/Quillmoor.ttl" turtle)
replace_known(turtle "${BUNDLE}/Quillmoor.ttl"
    "        unit:unit [\n            a unit:Unit ;\n            rdfs:label  \"coef\" ;\n            unit:symbol \"coef\" ;\n            unit:render \"%f coef\" ;\n        ] ;\n"
    "        unit:unit unit:coef ;\n" "the depths' unit")
file(WRITE "${BUNDLE}/Quillmoor.ttl" "${turtle}")

if(EXISTS "${BUNDLE}/presets.ttl")
    file(READ "${BUNDLE}/presets.ttl" presets)
    replace_known(presets "${BUNDLE}/presets.ttl"
        " ,\n    [\n        lv2:symbol \"lv2_enabled\" ;\n        pset:value 1 ;\n    ] .\n" " .\n" "the presets' enabled port")
    # With the enabled port gone, Oversampling is each preset's last port
    # (every factory preset is written at Off).
    replace_known(presets "${BUNDLE}/presets.ttl"
        " ,\n    [\n        lv2:symbol \"Oversampling\" ;\n        pset:value 0 ;\n    ] .\n" " .\n" "the presets' Oversampling port")
    string(FIND "${presets}" "\"Oversampling\"" left)
    if(NOT left EQUAL -1)
        message(FATAL_ERROR "${BUNDLE}/presets.ttl: a preset's Oversampling port is left in a form this step does not know")
    endif()
    file(WRITE "${BUNDLE}/presets.ttl" "${presets}")
endif()
