# tovaru_patch_lv2_client(<target>) builds the target's JUCE 7.0.5 LV2 client from a copy,
# generated into the build tree at configure time, in which these are mended:
#  - run() copies every audio input port into the processor's buffer without checking that the
#    host connected it. The ports of a bus that is off by default (our side-chain) are declared
#    lv2:connectionOptional, so a host may leave them unconnected, and then the copy reads a null
#    pointer. In the copy an unconnected input gives silence.
#  - the processor is prepared when the plug-in is instantiated, before the host restores its
#    state, and activating it does nothing: a render from a restored state then begins from the
#    default parameters (smoothed values glide from them to the restored ones over the first
#    milliseconds), where the VST3 prepares on activation, after the state. In the copy activating
#    the plug-in prepares the processor again, with the state the host restored.
#  - The description the client writes into the bundle (manifest.ttl, dsp.ttl, ui.ttl) breaks the
#    LV2 schemas a strict validator checks it against:
#    - the plug-in carries doap properties (maintainer, release) but is not declared a
#      doap:Project, their domain: it is declared one;
#    - the parameters carry lv2:portProperty (enumeration, toggled), a property of ports only:
#      it is left out. Hosts still tell on-off and stepped parameters from continuous ones by
#      their type (rdfs:range atom:Bool, or atom:Int for steps of one on whole numbers, as a
#      choice's are), as the parameters extension has it, and by their scale points, whose
#      values were normalised where the parameter's range is plain: they are plain now;
#    - the editor lists the features ui:noUserResize as extension data and the extension data
#      opts:interface as an optional feature: each is left out of the list it does not belong to;
#    - the presets' state uses the client's program key, a property declared nowhere: the manifest
#      declares it, with a label and its range.
# The copy equals the original byte for byte but for those texts; configuring fails unless each is
# found exactly once (see cmake/JucePatchedCopy.cmake). No JUCE source is changed or committed.
include(${CMAKE_CURRENT_LIST_DIR}/JucePatchedCopy.cmake)

function(tovaru_patch_lv2_client target)
  get_target_property(modules_dir juce_core INTERFACE_JUCE_MODULE_PATH)
  set(client_dir ${modules_dir}/juce_audio_plugin_client)
  set(copy_dir ${CMAKE_BINARY_DIR}/juce_lv2_client_patch)

  # The client source includes "LV2/juce_LV2_Client.cpp": its copy, beside the mended copy,
  # includes that. Every other include of the client is found through the include path.
  tovaru_write_patched_copy(${client_dir}/LV2/juce_LV2_Client.cpp
    ${copy_dir}/LV2/juce_LV2_Client.cpp cmake/Lv2ClientPatch.cmake

    [=[audio.copyFrom (i, 0, ports.getBufferForAudioInput (i), audio.getNumSamples());]=]
    [=[if (const auto* input = ports.getBufferForAudioInput (i)) audio.copyFrom (i, 0, input, audio.getNumSamples()); else audio.clear (i, 0, audio.getNumSamples());]=]
    "the LV2 client still copies unconnected input ports without a null check"

    [=[void activate() {}]=]
    [=[void activate() { processor->releaseResources(); prepare (processor->getSampleRate(), processor->getBlockSize()); }]=]
    "the LV2 client still prepares its processor only before the host restores the state"

    [=["\tdoap:name \"" JucePlugin_Name "\" ;\n"]=]
    [=["\ta doap:Project ;\n" "\tdoap:name \"" JucePlugin_Name "\" ;\n"]=]
    "the LV2 client still writes doap properties on a plug-in not declared a doap:Project"

    [=["\tlv2:portProperty lv2:enumeration " << (param.isBoolean() ? ", lv2:toggled " : "") << ";\n"]=]
    ""
    "the LV2 client still writes lv2:portProperty on parameters"

    [=[os << "\trdfs:range atom:Float ;\n";]=]
    [=[const auto* ranged = dynamic_cast<const RangedAudioParameter*> (&param); const auto isWholeSteps = ranged != nullptr && param.isDiscrete() && param.getNumSteps() < 1000 && ranged->getNormalisableRange().interval == 1.0f && std::floor (ranged->getNormalisableRange().start) == ranged->getNormalisableRange().start; os << "\trdfs:range " << (param.isBoolean() ? "atom:Bool" : isWholeSteps ? "atom:Int" : "atom:Float") << " ;\n";]=]
    "the LV2 client still types every parameter atom:Float"

    [=["\t\trdf:value " << value << " ;\n"]=]
    [=["\t\trdf:value " << (ranged != nullptr ? ranged->convertFrom0to1 (value) : value) << " ;\n"]=]
    "the LV2 client still gives scale points normalised values"

    [=["\t\tui:noUserResize ,\n" // resize and noUserResize are always present in the extension data array]=]
    ""
    "the LV2 client still lists ui:noUserResize as extension data"

    [=["\t\topts:interface ,\n"
              "\t\topts:options ;\n\n"]=]
    [=["\t\topts:options ;\n\n"]=]
    "the LV2 client still lists opts:interface as an optional feature"

    [=[for (auto i = 0, end = proc.getNumPrograms(); i < end; ++i)]=]
    [=[os << (proc.getNumPrograms() > 0 ? "<" + JucePluginLV2UriProgram + ">\n\ta <http://www.w3.org/1999/02/22-rdf-syntax-ns#Property> ;\n\trdfs:label \"program\" ;\n\trdfs:comment \"The index of the program a preset selects.\" ;\n\trdfs:range xsd:int .\n\n" : String()); for (auto i = 0, end = proc.getNumPrograms(); i < end; ++i)]=]
    "the LV2 client still uses its program key in presets without declaring it")

  tovaru_build_client_from_copy(${target} LV2
    ${copy_dir}/juce_audio_plugin_client_LV2.cpp cmake/Lv2ClientPatch.cmake)
endfunction()
