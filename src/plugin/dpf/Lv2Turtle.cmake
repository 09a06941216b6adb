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
file(READ "${BUNDLE}/Quillmoor.ttl" turtle)
set(own "        unit:unit [\n            a unit:Unit ;\n            rdfs:label  \"coef\" ;\n            unit:symbol \"coef\" ;\n            unit:render \"%f coef\" ;\n        ] ;\n")
string(FIND "${turtle}" "${own}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${BUNDLE}/Quillmoor.ttl: DPF wrote the depths' unit in a form this step does not know")
endif()
string(REPLACE "${own}" "        unit:unit unit:coef ;\n" turtle "${turtle}")
file(WRITE "${BUNDLE}/Quillmoor.ttl" "${turtle}")

if(EXISTS "${BUNDLE}/presets.ttl")
    file(READ "${BUNDLE}/presets.ttl" presets)
    set(enabled " ,\n    [\n        lv2:symbol \"lv2_enabled\" ;\n        pset:value 1 ;\n    ] .\n")
    string(FIND "${presets}" "${enabled}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${BUNDLE}/presets.ttl: DPF wrote the presets' enabled port in a form this step does not know")
    endif()
    string(REPLACE "${enabled}" " .\n" presets "${presets}")

    # With the enabled port gone, Oversampling is each preset's last port.
    set(oversampling " ,\n    \\[\n        lv2:symbol \"Oversampling\" ;\n        pset:value [0-9]+ ;\n    \\] \\.\n")
    string(REGEX MATCHALL "${oversampling}" found "${presets}")
    string(REGEX REPLACE "${oversampling}" " .\n" presets "${presets}")
    string(FIND "${presets}" "\"Oversampling\"" left)
    if(NOT found OR NOT left EQUAL -1)
        message(FATAL_ERROR "${BUNDLE}/presets.ttl: DPF wrote the presets' Oversampling port in a form this step does not know")
    endif()
    file(WRITE "${BUNDLE}/presets.ttl" "${presets}")
endif()
