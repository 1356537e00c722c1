/*
 * Reads the arguments, runs the command they ask for and returns its result as the exit code;
 * missing or bad arguments give 2, a help request 0, and JUCE stays initialised throughout.
 */
#include "Commands.h"
#include <iostream>

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;

    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (args.isEmpty() || args[0] == "--help" || args[0] == "-h")
    {
        std::cout << kpadhost::usageText();
        return args.isEmpty() ? 2 : 0;
    }

    kpadhost::HostOptions options;
    juce::String error;

    if (! kpadhost::parseHostOptions (args, options, error))
    {
        std::cerr << "kpadhost: " << error << "\n" << kpadhost::usageText();
        return 2;
    }

    return kpadhost::runCommand (options);
}
