// The Debian packages that tools/ci/package.sh builds, unpacked into a scratch root as dpkg
// installs them: every file sits where Debian's hosts and desktops look for it, the control files
// name what the binaries load, and the plug-in renders from there through our host. Run by the
// package stage of tools/ci/test.sh, which names the packages' folder in TOVARU_PACKAGES_DIR.
#include "AudioFiles.h"
#include "HostTestSupport.h"
#include <sys/stat.h>

using namespace hosttest;

namespace
{
// The two .deb files under test. SetUp fills both and ends the test when either does not exist, so
// test bodies can use them without checking.
struct Packages
{
    juce::File kestorpad, zolvadeck;
};

juce::File onlyPackage (const juce::File& folder, const juce::String& name)
{
    // Debian names a package file name_version_architecture.deb, so the wildcard leaves the
    // version open: "kestorpad" matches kestorpad_1.0_amd64.deb. Two matches, such as a leftover
    // of an earlier build, fail the expectation though the first is still returned; no match gives
    // an invalid File, which SetUp's existsAsFile check then turns into a stop.
    const auto found = folder.findChildFiles (juce::File::findFiles, false, name + "_*_amd64.deb");
    EXPECT_EQ (found.size(), 1) << "packages named " << name << " in " << folder.getFullPathName();
    return found.isEmpty() ? juce::File() : found.getFirst();
}

/** Runs a program and gives its standard output; a failing exit fails the test. */
juce::String runTool (const juce::StringArray& args)
{
    juce::ChildProcess process;
    // Error output is captured together with standard output, so the message of a failing tool
    // shows up in the test's failure text.
    EXPECT_TRUE (process.start (args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        << args.joinIntoString (" ");
    // Reading blocks until the program closes its output, and has to come before the wait: a
    // program that fills the pipe while nobody reads it would hang until the timeout. The wait
    // then lets the exit code become available.
    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    EXPECT_EQ (process.getExitCode(), 0u) << args.joinIntoString (" ") << "\n" << output;
    return output;
}

juce::String controlField (const juce::File& package, const juce::String& field)
{
    // The trim takes off the line break that dpkg-deb writes after the value, so callers can
    // compare the field exactly.
    return runTool ({ "dpkg-deb", "-f", package.getFullPathName(), field }).trim();
}

/** The files under `root`, as paths relative to it. */
juce::StringArray filesUnder (const juce::File& root)
{
    juce::StringArray files;
    for (const auto& file : root.findChildFiles (juce::File::findFiles, true, "*"))
        files.add (file.getRelativePathFrom (root));
    // Case counts in this order, so capitals come before small letters: Inter-OFL.txt sorts ahead
    // of dsp.ttl. The expected list in the test below has to be written in the same order.
    files.sort (false);
    return files;
}

/** A stripped ELF file has no symbol table, so no ".symtab" section name. */
bool hasSymbolTable (const juce::File& elf)
{
    juce::MemoryBlock bytes;
    // The whole file is searched as raw bytes, without parsing ELF headers. A file that cannot be
    // read leaves the block empty and would answer "no symbol table", so the failed load is
    // reported here.
    EXPECT_TRUE (elf.loadFileAsData (bytes)) << elf.getFullPathName();
    const auto* begin = static_cast<const char*> (bytes.getData());
    const auto* end = begin + bytes.getSize();
    const std::string marker (".symtab");
    return std::search (begin, end, marker.begin(), marker.end()) != end;
}

// SetUp runs before each test and unpacks both packages into one fresh root, so the tests share no
// files and the root holds the union of the two packages.
class PackageInstall : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto folder = juce::SystemStats::getEnvironmentVariable ("TOVARU_PACKAGES_DIR", {});

        // Skipping inside SetUp also keeps the test body from running, so an ordinary run without
        // the packages reports a skip and no failure.
        if (folder.isEmpty())
            GTEST_SKIP() << "the package stage of tools/ci/test.sh runs this with TOVARU_PACKAGES_DIR set";

        packages = { onlyPackage (juce::File (folder), "kestorpad"), onlyPackage (juce::File (folder), "zolvadeck") };
        ASSERT_TRUE (packages.kestorpad.existsAsFile() && packages.zolvadeck.existsAsFile());
        root = freshScratchFolder ("package-root");
        // With -x dpkg only extracts the files: no root rights are needed, no dependencies are
        // checked and no maintainer scripts run.
        runTool ({ "dpkg", "-x", packages.kestorpad.getFullPathName(), root.getFullPathName() });
        runTool ({ "dpkg", "-x", packages.zolvadeck.getFullPathName(), root.getFullPathName() });
    }

    Packages packages;
    juce::File root;
};
} // namespace

TEST_F (PackageInstall, PutsEveryFileWhereDebianLooksForIt)
{
    const juce::StringArray expected {
        "usr/bin/zolvadeck",
        "usr/lib/lv2/Kestorpad.lv2/Inter-OFL.txt",
        "usr/lib/lv2/Kestorpad.lv2/dsp.ttl",
        "usr/lib/lv2/Kestorpad.lv2/libKestorpad.so",
        "usr/lib/lv2/Kestorpad.lv2/manifest.ttl",
        "usr/lib/lv2/Kestorpad.lv2/ui.ttl",
        "usr/lib/vst3/Kestorpad.vst3/Contents/Resources/Inter-OFL.txt",
        "usr/lib/vst3/Kestorpad.vst3/Contents/x86_64-linux/Kestorpad.so",
        "usr/share/applications/zolvadeck.desktop",
        "usr/share/doc/kestorpad/changelog.gz",
        "usr/share/doc/kestorpad/copyright",
        "usr/share/doc/zolvadeck/changelog.gz",
        "usr/share/doc/zolvadeck/copyright",
        "usr/share/icons/hicolor/128x128/apps/zolvadeck.png",
        "usr/share/icons/hicolor/256x256/apps/zolvadeck.png",
        "usr/share/icons/hicolor/48x48/apps/zolvadeck.png",
        "usr/share/man/man1/zolvadeck.1.gz",
    };
    // The whole lists are compared, so a file too many fails as well as one that is missing.
    EXPECT_EQ (filesUnder (root), expected);

    struct stat program {};
    ASSERT_EQ (::stat (root.getChildFile ("usr/bin/zolvadeck").getFullPathName().toRawUTF8(), &program), 0);
    // The mask keeps the permission bits and drops the file type: a regular file's mode 0100755
    // becomes 0755.
    EXPECT_EQ (program.st_mode & 0777, 0755u);

    for (const auto* binary : { "usr/bin/zolvadeck", "usr/lib/lv2/Kestorpad.lv2/libKestorpad.so",
                                "usr/lib/vst3/Kestorpad.vst3/Contents/x86_64-linux/Kestorpad.so" })
        EXPECT_FALSE (hasSymbolTable (root.getChildFile (binary))) << binary << " is not stripped";

    // The validator's text is not looked at; runTool fails the test when it exits with an error.
    runTool ({ "desktop-file-validate", root.getChildFile ("usr/share/applications/zolvadeck.desktop").getFullPathName() });
    EXPECT_TRUE (root.getChildFile ("usr/share/doc/kestorpad/copyright").loadFileAsString()
                     .startsWith ("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"));
}

TEST_F (PackageInstall, NamesTheLibrariesTheBinariesLoad)
{
    // JUCE opens the X11 libraries at run time, so only the control file can say they are needed.
    for (const auto& package : { packages.kestorpad, packages.zolvadeck })
    {
        const auto depends = controlField (package, "Depends");

        // A name counts when a space, a comma or the end of the field follows it, which covers
        // "libc6 (>= 2.34)", "libc6, ..." and a last entry. A plain search would also accept
        // libc6-dev for libc6.
        for (const auto* library : { "libc6", "libstdc++6", "libx11-6", "libxext6", "libxrandr2", "libxinerama1",
                                     "libxcursor1", "libxrender1" })
            EXPECT_TRUE (depends.contains (juce::String (library) + " ") || depends.contains (juce::String (library) + ",")
                         || depends.endsWith (library))
                << package.getFileName() << " Depends: " << depends << " lacks " << library;

        EXPECT_EQ (controlField (package, "Architecture"), "amd64");
    }

    // JACK is a recommendation and not a dependency, so the package installs without it; the bar
    // lets either library satisfy it.
    EXPECT_EQ (controlField (packages.zolvadeck, "Recommends"), "libjack-jackd2-0 | libjack0");
}

TEST_F (PackageInstall, InstalledPluginRendersThroughOurHostInBothFormats)
{
    const auto folder = freshScratchFolder ("package-render");
    const auto in = folder.getChildFile ("in.wav");
    juce::String error;
    ASSERT_TRUE (kpadhost::writeWavFile (in, drumTrack (2, 24000, 48000.0, { 0, 12000 }), 48000.0,
                                         kpadhost::SampleFormat::float32, error)) << error;

    for (const auto* bundle : { "usr/lib/vst3/Kestorpad.vst3", "usr/lib/lv2/Kestorpad.lv2" })
    {
        // The bundle's extension stays in the name, giving Kestorpad.vst3.wav and
        // Kestorpad.lv2.wav, so the second render does not overwrite the first.
        const auto out = folder.getChildFile (juce::File (bundle).getFileName() + ".wav");
        const auto run = runHost ({ "render", root.getChildFile (bundle).getFullPathName(), "--in", in.getFullPathName(),
                                    "--out", out.getFullPathName(), "--param", "mix=0" });
        ASSERT_EQ (run.exitCode, 0) << bundle << ": " << run.output;
        EXPECT_EQ ((int) run.json["latency_samples"], 1114) << bundle;

        kpadhost::AudioFileData input, output;
        ASSERT_TRUE (kpadhost::readAudioFile (in, input, error)) << error;
        ASSERT_TRUE (kpadhost::readAudioFile (out, output, error)) << error;
        // With mix at 0 the output has to be the input at unit gain, 1114 samples later, about
        // 23.2 ms at 48 kHz. The delay in the audio is thus held to the same figure as the
        // reported latency.
        expectDelayedCopy (input.audio, output.audio, 1114, 1.0f);
    }
}
