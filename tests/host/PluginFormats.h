#pragma once
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <ostream>
#include <vector>

namespace hosttest
{
/** The formats Kestorpad is built in. Host tests that hold for any format run once per format
    built in this tree, as a table, with the format as the test's parameter. */
enum class PluginFormat
{
    vst3,
    lv2
};

/** "VST3" or "LV2", as the framework's hosts name them. */
const char* formatName (PluginFormat);

/** VST3, and LV2 where this tree builds it (not in sanitizer trees). */
std::vector<PluginFormat> builtFormats();

/** The built bundle of that format. */
juce::File bundleFileOf (PluginFormat);

inline std::ostream& operator<< (std::ostream& os, PluginFormat format) { return os << formatName (format); }

/** Names a case of a format table by its format. */
struct FormatCaseName
{
    std::string operator() (const ::testing::TestParamInfo<PluginFormat>& info) const
    {
        return formatName (info.param);
    }
};
} // namespace hosttest
