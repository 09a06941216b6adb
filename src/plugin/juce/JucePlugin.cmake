# Included from the top CMakeLists.txt, so the formats' files land in
# build/Quillmoor_artefacts/.
#
# JUCE builds the VST3 and the standalone app, on Linux and Windows; the LV2
# comes from DPF (src/plugin/dpf/), the CLAP from our own wrapper
# (src/plugin/clap/).
#
# juce_add_plugin makes "Quillmoor", a static library holding every JUCE
# module (compiled once) and our folders' objects (src/CMakeLists.txt), and
# one thin wrapper per format linking it: Quillmoor_VST3 and
# Quillmoor_Standalone. The LV2 and CLAP modules, tests, benchmarks and tools
# link the same static library.
juce_add_plugin(Quillmoor
    PRODUCT_NAME "Quillmoor"
    COMPANY_NAME "Tessaly_Works"
    PLUGIN_MANUFACTURER_CODE tswK
    PLUGIN_CODE Qlmr
    VERSION ${PROJECT_VERSION}
    FORMATS VST3 Standalone
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    VST3_CATEGORIES Fx
    COPY_PLUGIN_AFTER_BUILD FALSE)

# Definitions every translation unit that sees JUCE headers must agree on, so
# they are public: the VST3 wrapper, the tests and the tools inherit them.
target_compile_definitions(Quillmoor PUBLIC
    JUCE_VST3_EMULATE_MIDI_CC_WITH_PARAMETERS=0
    # No VST2 heritage to replace (and no VST2 headers to do it with).
    JUCE_VST3_CAN_REPLACE_VST2=0
    # The standalone app plays through JACK or ALSA (neither on Windows).
    $<$<NOT:$<PLATFORM_ID:Windows>>:JUCE_JACK=1>
    $<$<NOT:$<PLATFORM_ID:Windows>>:JUCE_ALSA=1>
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_USE_LAME_AUDIO_FORMAT=0
    JUCE_USE_WINDOWS_MEDIA_FORMAT=0
    # The plug-in hosts nothing; the tools' hosting libraries turn VST3 and
    # LV2 hosting on for their own users.
    JUCE_PLUGINHOST_LADSPA=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1)

# JUCE's image loaders use the system's libpng and libjpeg (Debian's JUCE
# carries no copies of its own), and Expat reads the XML that comes from
# outside (src/state/ExternalXml.cpp). For Windows all three are static
# builds in QUILLMOOR_WINDOWS_DEPS (see scripts/build-windows.sh), zlib is
# MinGW's.
if(WIN32)
    set(QUILLMOOR_WINDOWS_DEPS "" CACHE PATH "Prefix holding the static libpng, libjpeg and Expat for Windows")
    foreach(library libpng.a libjpeg.a libexpat.a)
        if(NOT EXISTS "${QUILLMOOR_WINDOWS_DEPS}/lib/${library}")
            message(FATAL_ERROR "QUILLMOOR_WINDOWS_DEPS must name a prefix with lib/libpng.a, lib/libjpeg.a and lib/libexpat.a; scripts/build-windows.sh builds one")
        endif()
    endforeach()
    target_include_directories(Quillmoor PRIVATE "${QUILLMOOR_WINDOWS_DEPS}/include")
    target_compile_definitions(Quillmoor PRIVATE XML_STATIC)
    target_link_libraries(Quillmoor PRIVATE
        "${QUILLMOOR_WINDOWS_DEPS}/lib/libpng.a" "${QUILLMOOR_WINDOWS_DEPS}/lib/libjpeg.a"
        "${QUILLMOOR_WINDOWS_DEPS}/lib/libexpat.a" z)
else()
    find_package(EXPAT 2.5 REQUIRED)
    target_link_libraries(Quillmoor PRIVATE EXPAT::EXPAT)
endif()

target_link_libraries(Quillmoor
    PRIVATE
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_audio_devices
        juce::juce_audio_utils
        juce::juce_dsp
        juce::juce_gui_basics
        juce::juce_gui_extra
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)
