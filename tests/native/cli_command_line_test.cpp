// zelkorva-cli's command line as a process: its usage errors word for word, its help texts
// against golden files, and every command of the command table reached by its own name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "../../cli/command_table.h"
#include "support/cli_program.h"
#include "support/scratch_folder.h"
#include "support/test_files.h"

namespace {

// The usage error of a name that breaks the rule of site and logger names.
std::string NameRuleError(const std::string& option, const std::string& name)
{
    return option + " takes a name of 1 to 64 letters, digits, '-', '_' and '.' that does not start with '.', not '" +
           name + "'";
}

// The usage line and the hint that close a usage error about each command, and about the tool.
const std::map<std::string, std::string> USAGE = {
    {"", "usage: zelkorva-cli COMMAND [ARGUMENTS]\n'zelkorva-cli help' tells more.\n"},
    {"download",
     "usage: zelkorva-cli download PORT [PORT ...] [-o DIR] [--ids 7,9 | --all] [--dump FILE] [--force] [--wait] "
     "[--json]\n'zelkorva-cli help download' tells more.\n"},
    {"list", "usage: zelkorva-cli list DUMPFILE [--json]\n'zelkorva-cli help list' tells more.\n"},
    {"watch",
     "usage: zelkorva-cli watch PORT [PORT ...] [--every SECONDS] [--count N] [the options of download]\n"
     "'zelkorva-cli help watch' tells more.\n"},
    {"export",
     "usage: zelkorva-cli export DUMPFILE [-o DIR] [--ids 7,9 | --all] [--format text|csv|tidy] [--force]\n"
     "'zelkorva-cli help export' tells more.\n"},
    {"plot",
     "usage: zelkorva-cli plot DUMPFILE --id N [--nth K] [--from S] [--to S] [-o FILE.svg | -o -]\n"
     "'zelkorva-cli help plot' tells more.\n"},
    {"ports", "usage: zelkorva-cli ports\n'zelkorva-cli help ports' tells more.\n"},
};

std::string Shown(const std::vector<std::string>& args)
{
    std::string shown;
    for (const std::string& a : args) shown += "[" + a + "] ";
    return shown;
}

TEST(CliCommandLine, EveryUsageErrorSaysWhatIsWrongThenTheUsageOfTheCommandNamed)
{
    const struct {
        std::vector<std::string> args;
        std::string problem;
        const char* usage;  // the command whose usage line closes the error; "" for the tool's
    } cases[] = {
        // No command, or a word that names none: never taken for one of the commands.
        {{}, "no command given", ""},
        {{"frobnicate"}, "unknown command 'frobnicate'", ""},
        {{"frobnicate", "download", "/dev/x"}, "unknown command 'frobnicate'", ""},
        {{"Plot", "d.bin", "--id", "7"}, "unknown command 'Plot'", ""},
        {{"pl", "d.bin", "--id", "7"}, "unknown command 'pl'", ""},
        {{"", "d.bin"}, "unknown command ''", ""},
        {{"help", "frob"}, "no command 'frob'", ""},
        {{"--", "plot"}, "A subcommand is required", "plot"},
        {{"-v"},
         "-v is no option of the tool itself: -V (--version) prints the version, and download takes -v (--verbose)", ""},
        // Each command's own checks.
        {{"download"}, "download needs a PORT ('zelkorva-cli ports' lists the serial ports)", "download"},
        {{"download", "--ids", "300"}, "download needs a PORT ('zelkorva-cli ports' lists the serial ports)", "download"},
        {{"download", "a", "b", "--dump", "d.bin"}, "--dump takes one PORT: with several, each keeps its dump in its own folder",
         "download"},
        {{"download", "/dev/a/x", "/dev/b/x"}, "'/dev/a/x' and '/dev/b/x' would share the folder x", "download"},
        {{"download", "/dev/x", "--ids", "300"}, "--ids takes ids from 0 to 255, separated by commas", "download"},
        {{"download", "/dev/x", "--ids", "7,x"}, "--ids takes ids from 0 to 255, separated by commas", "download"},
        {{"download", "/dev/x", "--ids", "7", "--all"}, "give --ids or --all, not both", "download"},
        {{"download", "/dev/x", "-q", "--verbose"}, "give --quiet or --verbose, not both", "download"},
        // JSON is UTF-8 text: a name of other bytes could not name its file there.
        {{"download", "/dev/x", "--json", "-o", "m\xE4tningar"},
         "--json gives names in UTF-8, and 'm\xE4tningar' is not UTF-8 text: name it in UTF-8, or leave out --json",
         "download"},
        {{"download", "/dev/x\xFF", "--json"},
         "--json gives names in UTF-8, and '/dev/x\xFF' is not UTF-8 text: name it in UTF-8, or leave out --json",
         "download"},
        {{"download", "/dev/x", "--json", "--dump", "d\xC0\xAE.bin"},
         "--json gives names in UTF-8, and 'd\xC0\xAE.bin' is not UTF-8 text: name it in UTF-8, or leave out --json",
         "download"},
        {{"download", "/dev/x", "-o"}, "--output: 1 required TEXT missing", "download"},
        {{"download", "/dev/x", "--ids", "1", "--ids", "2"}, "--ids: At Most 1 required but received 2", "download"},
        // The names of sites and loggers: one folder's name on every system, and one logger a port.
        {{"download", "/dev/x", "--site", ""}, NameRuleError("--site", ""), "download"},
        {{"download", "/dev/x", "--site", "north 1"}, NameRuleError("--site", "north 1"), "download"},
        {{"download", "/dev/x", "--site", "a/b"}, NameRuleError("--site", "a/b"), "download"},
        {{"download", "/dev/x", "--site", ".hidden"}, NameRuleError("--site", ".hidden"), "download"},
        {{"download", "/dev/x", "--site", std::string(65, 's')}, NameRuleError("--site", std::string(65, 's')), "download"},
        {{"download", "/dev/x", "--site", "s", "--logger", "m\xC3\xA4t"}, NameRuleError("--logger", "m\xC3\xA4t"),
         "download"},
        {{"download", "/dev/x", "--logger", "/dev/x="}, NameRuleError("--logger", ""), "download"},
        {{"download", "/dev/x", "--site", "s", "--dump", "d.bin"},
         "--dump and --site: with --site the dump goes into the download's folder under the site", "download"},
        {{"download", "/dev/a", "/dev/b", "--logger", "one"},
         "with several ports, --logger takes PORT=NAME, not 'one'", "download"},
        {{"download", "/dev/a", "--logger", "/dev/b=one"}, "--logger /dev/b=one names no PORT of the command",
         "download"},
        {{"download", "/dev/a", "/dev/b", "--logger", "/dev/a=one", "--logger", "/dev/a=two"},
         "--logger names the logger on /dev/a twice", "download"},
        {{"download", "/dev/a", "/dev/b", "--logger", "/dev/a=b"}, "'/dev/a' and '/dev/b' would both be the logger b",
         "download"},
        {{"download", "/dev/x", "--logger="}, "--logger= has no value after '=' (--logger=NAME or --logger NAME)",
         "download"},
        {{"watch"}, "watch needs a PORT ('zelkorva-cli ports' lists the serial ports)", "watch"},
        {{"watch", "/dev/x", "--dump", "d.bin"}, "The following argument was not expected: --dump", "watch"},
        {{"watch", "/dev/x", "--every", "0"}, "--every takes whole seconds from 1, not '0'", "watch"},
        {{"watch", "/dev/x", "--count", "2x"}, "--count takes a number of downloads from 1, not '2x'", "watch"},
        {{"list"}, "DUMPFILE is required", "list"},
        {{"list", "d.bin", "--all"}, "The following argument was not expected: --all", "list"},
        {{"export"}, "DUMPFILE is required", "export"},
        {{"export", "d.bin", "--format", "xml"}, "--format takes text, csv or tidy", "export"},
        {{"download", "/dev/x", "--format", "CSV"}, "--format takes text, csv or tidy", "download"},
        {{"export", "d.bin", "--ids", "7", "--all", "--format", "xml"}, "give --ids or --all, not both", "export"},
        {{"plot", "d.bin"}, "--id is required", "plot"},
        {{"plot", "d.bin", "--id", "999"}, "--id takes a dataset id from 0 to 255, not '999'", "plot"},
        {{"plot", "--id", "7"}, "DUMPFILE is required", "plot"},
        {{"ports", "--json"}, "The following argument was not expected: --json", "ports"},
        {{"help", "download", "--foo"}, "The following argument was not expected: --foo", "download"},
        // Words that are not expected, named in the order given, before and after the command.
        {{"download", "/dev/x", "--speed", "--slow", "-z"}, "The following arguments were not expected: --speed --slow -z",
         "download"},
        {{"list", "a", "b", "c", "d"}, "The following arguments were not expected: b c d", "list"},
        {{"-x", "download", "/dev/x", "-y"}, "The following arguments were not expected: -x -y", "download"},
        // An option with '=' and nothing after it has no value: the next word is not taken for one.
        {{"plot", "x.bin", "--id=", "7"}, "--id= has no value after '=' (--id=N or --id N)", "plot"},
        {{"download", "--dump=", "/dev/ttyX"}, "--dump= has no value after '=' (--dump=FILE or --dump FILE)", "download"},
        {{"download", "/dev/x", "--output="}, "--output= has no value after '=' (--output=DIR or --output DIR)",
         "download"},
        {{"export", "d.bin", "--ids=7", "--ids="}, "--ids= has no value after '=' (--ids=LIST or --ids LIST)", "export"},
        {{"export", "d.bin", "--format=", "csv"},
         "--format= has no value after '=' (--format=FORMAT or --format FORMAT)", "export"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Shown(c.args));
        ProgramRun run = Cli(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, "zelkorva-cli: " + c.problem + "\n" + USAGE.at(c.usage));
        EXPECT_EQ(run.out, "");
    }
}

// A port named twice is one port, as the system tells names apart: after its symbolic links are
// resolved. Refused before any port is opened; the usage error names both as they were given.
TEST(CliCommandLine, APortNamedTwiceIsOnePort)
{
    ScratchFolder folder;
    ASSERT_EQ(symlink("/dev/null", (folder / "logger").c_str()), 0);
    const std::string relative = "./" + folder / "logger";
    const struct {
        std::vector<std::string> ports;
        std::string first, second;
    } cases[] = {
        {{"/dev/ttyNONE", "/dev/ttyNONE"}, "/dev/ttyNONE", "/dev/ttyNONE"},
        {{folder / "logger", "/dev/null"}, folder / "logger", "/dev/null"},
        {{"/dev/tty0", relative, folder / "logger"}, relative, folder / "logger"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"download"};
        args.insert(args.end(), c.ports.begin(), c.ports.end());
        SCOPED_TRACE(Shown(args));
        ProgramRun run = Cli(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, "zelkorva-cli: '" + c.first + "' and '" + c.second + "' are the same port: name it once\n" +
                               USAGE.at("download"));
    }
}

// The values after '=' that are there are taken as they are.
TEST(CliCommandLine, ValuesAfterAnEqualsSignAreTaken)
{
    ScratchFolder folder;
    ProgramRun plotted = Cli({"plot", FixturePath("logger.bin"), "--id=9", "--output=" + folder / "nine.svg"});
    EXPECT_EQ(plotted.exitCode, 0) << plotted.err;
    EXPECT_NE(ReadBytes(folder / "nine.svg").find("Dataset 9, sample frequency 10 Hz"), std::string::npos);
    ProgramRun exported = Cli({"export", FixturePath("logger.bin"), "--format=csv", "--ids=9", "-o", folder / "out"});
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_EQ(FolderEntries(folder / "out"), std::vector<std::string>{"id_9.csv"});
}

TEST(CliCommandLine, TheHelpTextsAreTheGoldenOnes)
{
    const struct {
        std::vector<std::string> args;
        const char* golden;
    } cases[] = {
        {{"help"}, "help/tool.txt"},
        {{"--help"}, "help/tool.txt"},
        {{"-h", "frob"}, "help/tool.txt"},
        {{"help", "download"}, "help/download.txt"},
        {{"download", "--help"}, "help/download.txt"},
        {{"-h", "download"}, "help/download.txt"},
        {{"download", "/dev/x", "-v", "-h"}, "help/download.txt"},
        {{"help", "list"}, "help/list.txt"},
        {{"export", "-h"}, "help/export.txt"},
        {{"help", "plot"}, "help/plot.txt"},
        {{"watch", "-h"}, "help/watch.txt"},
        {{"help", "ports"}, "help/ports.txt"},
        {{"help", "help"}, "help/help.txt"},
        {{"help", "-h"}, "help/help.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Shown(c.args));
        ProgramRun run = Cli(c.args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, Fixture(c.golden));
        EXPECT_EQ(run.err, "");
    }
    for (const char* version : {"--version", "-V"}) {
        ProgramRun run = Cli({version});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, "zelkorva-cli 0.2.0\n");
    }
    // The help and the version are the output: when they cannot be written, that is a failure.
    for (const char* words : {"--help", "--version", "help download", "download --help"}) {
        SCOPED_TRACE(words);
        ProgramRun run = RunProgram("/bin/sh", {"-c", std::string("exec \"$0\" ") + words + " >/dev/full", ZELKORVA_CLI_PATH});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "zelkorva-cli: cannot write to standard output: No space left on device\n");
    }
}

// Each row of the table is a command of its own: its help, its usage errors and its name in the
// tool's help and in the help command's text.
TEST(CliCommandLine, EveryCommandOfTheTableAnswersToItsName)
{
    std::string toolHelp = Cli({"help"}).out;
    std::string helpHelp = Cli({"help", "help"}).out;
    ASSERT_FALSE(Commands().empty());
    for (const CommandRow& command : Commands()) {
        std::string name = command.name;
        SCOPED_TRACE(name);
        std::string usage = "usage: zelkorva-cli " + name;
        ProgramRun help = Cli({"help", name});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_EQ(help.out.rfind(usage, 0), 0u) << help.out;
        EXPECT_EQ(Cli({name, "--help"}).out, help.out);
        // A usage error about the command (whatever it finds first) closes with the command's usage.
        ProgramRun refused = Cli({name, "--no-such-option"});
        EXPECT_EQ(refused.exitCode, 2);
        std::string closing = refused.err.substr(refused.err.find('\n') + 1);
        if (name == "help") {
            // A word after help names what the usage is of: here none, so the tool's.
            EXPECT_EQ(closing, USAGE.at(""));
        } else {
            EXPECT_TRUE(closing.rfind(usage + " ", 0) == 0 || closing.rfind(usage + "\n", 0) == 0) << refused.err;
            std::string hint = "\n'zelkorva-cli help " + name + "' tells more.\n";
            EXPECT_EQ(closing.substr(closing.size() - std::min(closing.size(), hint.size())), hint);
        }
        EXPECT_NE(toolHelp.find("\n  " + name), std::string::npos) << toolHelp;
        // A word of the text, which may begin a line of it.
        EXPECT_TRUE(helpHelp.find(" " + name) != std::string::npos || helpHelp.find("\n" + name) != std::string::npos)
            << helpHelp;
    }
}

}  // namespace
