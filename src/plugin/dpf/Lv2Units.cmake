# cmake -DTTL=Quillmoor.ttl -P Lv2Units.cmake: DPF's generator names only the
# units it knows (Hz, dB, %, ...) and writes any other as a unit of its own;
# the modulation depths' "coef" becomes LV2's own coefficient unit here.
file(READ "${TTL}" turtle)
set(own "        unit:unit [\n            a unit:Unit ;\n            rdfs:label  \"coef\" ;\n            unit:symbol \"coef\" ;\n            unit:render \"%f coef\" ;\n        ] ;\n")
string(FIND "${turtle}" "${own}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${TTL}: DPF wrote the depths' unit in a form this step does not know")
endif()
string(REPLACE "${own}" "        unit:unit unit:coef ;\n" turtle "${turtle}")
file(WRITE "${TTL}" "${turtle}")
