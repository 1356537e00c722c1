// The built LV2 bundle's description (manifest.ttl, dsp.ttl, ui.ttl) against the LV2 schemas, as
// a strict validator checks it: every property defined, used on subjects of its domain with
// values of its range, and every class restriction met.
#include "HostTestSupport.h"

namespace
{
const juce::File lv2SchemaFolder ("/usr/lib/lv2");

juce::StringArray bundleDescriptionFiles()
{
    juce::StringArray files;
    for (const auto& file : juce::File (KESTORPAD_LV2_BUNDLE_PATH).findChildFiles (juce::File::findFiles, false, "*.ttl"))
        files.add (file.getFullPathName());
    files.sort (false);
    return files;
}

/** Every LV2 schema installed (by Debian's lv2-dev): every Turtle file of its bundles. */
juce::StringArray lv2SchemaFiles()
{
    juce::StringArray files;
    for (const auto& file : lv2SchemaFolder.findChildFiles (juce::File::findFiles, true, "*.ttl"))
        files.add (file.getFullPathName());
    files.sort (false);
    return files;
}

struct ValidatorRun
{
    int exitCode = -1;
    juce::String output;
};

ValidatorRun runValidator (juce::StringArray args)
{
    juce::ChildProcess process;
    ValidatorRun run;
    if (! process.start (args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return run;
    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    run.exitCode = (int) process.getExitCode();
    return run;
}

void expectNoSchemaError (const ValidatorRun& run)
{
    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("Found 0 errors")) << run.output;
    EXPECT_FALSE (run.output.contains ("error:")) << run.output;
}
} // namespace

// lv2_validate checks the files against the schemas it names; sord_validate is given every schema
// file installed, so no vocabulary the description uses is left unchecked.
TEST (Lv2Schema, TheBundleDescriptionPassesTheValidatorsWithoutAnError)
{
    for (const auto* tool : { "/usr/bin/lv2_validate", "/usr/bin/sord_validate" })
        if (! juce::File (tool).existsAsFile())
            GTEST_SKIP() << tool << " is missing: install lv2-dev and sordi (tools/ci/install-deps.sh)";

    const auto description = bundleDescriptionFiles();
    juce::StringArray expectedFiles;
    for (const auto* name : { "dsp.ttl", "manifest.ttl", "ui.ttl" })
        expectedFiles.add (juce::File (KESTORPAD_LV2_BUNDLE_PATH).getChildFile (name).getFullPathName());
    ASSERT_EQ (description, expectedFiles);

    juce::StringArray lv2Validate { "/usr/bin/lv2_validate" };
    lv2Validate.addArray (description);
    expectNoSchemaError (runValidator (lv2Validate));

    const auto schemas = lv2SchemaFiles();
    ASSERT_GT (schemas.size(), 50) << "the LV2 schemas are not installed under " << lv2SchemaFolder.getFullPathName();
    juce::StringArray sordValidate { "/usr/bin/sord_validate" };
    sordValidate.addArray (schemas);
    sordValidate.addArray (description);
    expectNoSchemaError (runValidator (sordValidate));
}

// The schema mends keep what hosts read: on-off and stepped parameters are typed so (they no
// longer carry port properties), with scale points in the parameter's own range.
TEST (Lv2Schema, SteppedParametersAreTypedAndTheirScalePointsArePlainValues)
{
    const auto dsp = juce::File (KESTORPAD_LV2_BUNDLE_PATH).getChildFile ("dsp.ttl").loadFileAsString();
    const auto block = [&dsp] (const juce::String& id)
    {
        return dsp.fromFirstOccurrenceOf ("plug:" + id + "\n", false, false).upToFirstOccurrenceOf (" .\n", false, false);
    };

    EXPECT_FALSE (dsp.contains ("lv2:enumeration")) << dsp;
    EXPECT_TRUE (block ("liveMode").contains ("rdfs:range atom:Bool")) << block ("liveMode");
    EXPECT_TRUE (block ("rrMode").contains ("rdfs:range atom:Int")) << block ("rrMode");
    EXPECT_TRUE (block ("rrMode").contains ("rdfs:label \"Random No-Repeat\" ;\n\t\trdf:value 2 ;")) << block ("rrMode");
    EXPECT_TRUE (block ("mix").contains ("rdfs:range atom:Float")) << block ("mix");

    // The framework's LV2 host reads them so: the stepped ones have their steps.
    juce::String error;
    auto plugin = kpadhost::HostedPlugin::load (juce::File (KESTORPAD_LV2_BUNDLE_PATH), 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    struct SteppedCase { const char* id; int steps; bool boolean; };
    for (const auto& c : { SteppedCase { "liveMode", 2, true }, SteppedCase { "rrMode", 3, false },
                           SteppedCase { "rrReset", 3, false }, SteppedCase { "instanceLinkMode", 2, false } })
    {
        auto* parameter = kpadhost::findParameter (plugin->processor(), c.id);
        ASSERT_NE (parameter, nullptr) << c.id;
        EXPECT_TRUE (parameter->isDiscrete()) << c.id;
        EXPECT_EQ (parameter->isBoolean(), c.boolean) << c.id;
        EXPECT_EQ (parameter->getNumSteps(), c.steps) << c.id;
    }
    EXPECT_FALSE (kpadhost::findParameter (plugin->processor(), "mix")->isDiscrete());
}
