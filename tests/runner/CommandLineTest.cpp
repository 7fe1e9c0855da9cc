// The command line of xpschain.
#include <gtest/gtest.h>

#include "host/cli/CommandLine.h"
#include "host/cli/PrintCommand.h"

namespace {

// Each option lands in its own field; a value comes either as the next argument or after '=' in
// the same one, as with --user-ticket=t.xml.
TEST(CommandLineTest, PrintTakesTheJobTheOutputAndItsOptions)
{
    CommandLine line;
    std::string error;
    ASSERT_TRUE(ParseCommandLine({"print", "job.xps", "-o", "out.prn", "--printer", "printer.xml", "--user-ticket=t.xml",
                                  "--stop-after", "layoutfilter", "--property", "LandscapeRotation=90",
                                  "--property=EncDllName64=enc.so", "--driver-dir", "/d", "--pipeline", "p.xml",
                                  "--plugin-dir", "/p", "--quiet"},
                                 &line, &error))
        << error;
    const PrintOptions& o = line.print;
    EXPECT_EQ(Command::kPrint, line.command);
    EXPECT_EQ("job.xps", o.input);
    EXPECT_EQ("out.prn", o.output);
    EXPECT_EQ("printer.xml", o.printer);
    EXPECT_EQ("t.xml", o.userTicket);
    EXPECT_EQ("layoutfilter", o.stopAfter);
    EXPECT_EQ("/d", o.driverDirectory);
    EXPECT_EQ("p.xml", o.pipeline);
    EXPECT_EQ("/p", o.pluginDirectory);
    EXPECT_TRUE(o.quiet);
    // Properties are split at '=' into name and value and kept in command-line order.
    const std::vector<std::pair<std::string, std::string>> properties = {{"LandscapeRotation", "90"},
                                                                         {"EncDllName64", "enc.so"}};
    EXPECT_EQ(properties, o.properties);
}

TEST(CommandLineTest, TheFormatIsNamedOrLeftToTheOutputsName)
{
    // Without --format, the format is kByName even when the output ends in .pdf; a given --format
    // wins over the extension, as the .pdf output read as xps shows.
    const std::pair<std::vector<std::string>, OutputFormat> cases[] = {
        {{"print", "job.xps", "-o", "out.pdf"}, OutputFormat::kByName},
        {{"print", "job.xps", "-o", "out", "--format", "pdf"}, OutputFormat::kPdf},
        {{"print", "job.xps", "-o", "out.pdf", "--format=xps"}, OutputFormat::kXps},
        {{"print", "job.xps", "-o", "out.xps", "--format", "device"}, OutputFormat::kDevice},
    };
    for (const auto& [arguments, format] : cases) {
        CommandLine line;
        std::string error;
        ASSERT_TRUE(ParseCommandLine(arguments, &line, &error)) << error;
        // The last argument labels a failing case.
        EXPECT_EQ(format, line.print.format) << arguments.back();
    }
}

TEST(CommandLineTest, HelpAndVersion)
{
    // --help wins even after a print command that has no -o, so the missing output is not reported
    // then.
    const std::pair<std::vector<std::string>, Command> cases[] = {
        {{"--help"}, Command::kHelp},
        {{"print", "job.xps", "--help"}, Command::kHelp},
        {{"--version"}, Command::kVersion},
    };
    for (const auto& [arguments, command] : cases) {
        CommandLine line;
        std::string error;
        ASSERT_TRUE(ParseCommandLine(arguments, &line, &error)) << error;
        EXPECT_EQ(command, line.command) << arguments[0];
    }
    // The usage text must mention at least --stop-after.
    EXPECT_NE(std::string::npos, UsageText().find("--stop-after"));
}

TEST(CommandLineTest, UnusableCommandLinesAreRefusedWithAReason)
{
    // Each message only has to appear inside the error, so the parser may add context around it.
    // An empty name such as "=5" is refused like a property without '='.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{}, "no command"},
        {{"scan"}, "unknown command 'scan'"},
        {{"print", "-o", "out.xps"}, "needs a job file"},
        {{"print", "job.xps"}, "needs an output file"},
        {{"print", "job.xps", "-o"}, "-o needs a value"},
        {{"print", "job.xps", "other.xps", "-o", "x"}, "one job at a time"},
        {{"print", "job.xps", "-o", "x", "--colour", "red"}, "unknown option --colour"},
        {{"print", "job.xps", "-o", "x", "--property", "NoValue"}, "NAME=VALUE"},
        {{"print", "job.xps", "-o", "x", "--property", "=5"}, "NAME=VALUE"},
        {{"print", "job.xps", "-o", "x", "--format", "tiff"}, "--format takes pdf, xps or device, not 'tiff'"},
    };
    for (const auto& [arguments, message] : cases) {
        CommandLine line;
        std::string error;
        // EXPECT rather than ASSERT, so every case runs even after one parses.
        EXPECT_FALSE(ParseCommandLine(arguments, &line, &error));
        EXPECT_NE(std::string::npos, error.find(message)) << error;
    }
}

TEST(CommandLineTest, TheJobsUserAndTime)
{
    CommandLine line;
    std::string error;
    // The user and time are kept as the text given; the time is not checked against a format here.
    ASSERT_TRUE(ParseCommandLine({"print", "job.xps", "-o", "x", "--job-user", "alice", "--job-time=2009-03-05T00:07Z"},
                                 &line, &error))
        << error;
    EXPECT_EQ("alice", line.print.jobUser);
    EXPECT_EQ("2009-03-05T00:07Z", line.print.jobTime);
}

} // namespace

namespace {

// --option and -O repeat freely. Order and duplicates are kept, so number-up appears twice. The
// value is everything after the first '=', commas, spaces and later '=' included.
TEST(CommandLineTest, JobOptionsByNameKeepTheirOrderAndWholeValues)
{
    CommandLine line;
    std::string error;
    ASSERT_TRUE(ParseCommandLine({"print", "job.xps", "-o", "out.prn", "--option", "number-up=4", "-O",
                                  "sides=two-sided-long-edge", "--option=footer=date,Draft = v2", "-O", "number-up=2"},
                                 &line, &error))
        << error;
    std::vector<std::string> given;
    for (const joboptions::JobOption& option : line.print.jobOptions)
        given.push_back(option.name + "|" + option.value);
    EXPECT_EQ(given, (std::vector<std::string>{"number-up|4", "sides|two-sided-long-edge", "footer|date,Draft = v2", "number-up|2"}));
    // A name alone is a boolean set, as lp takes "-o mirror".
    CommandLine alone;
    ASSERT_TRUE(ParseCommandLine({"print", "job.xps", "-o", "x", "-O", "mirror"}, &alone, &error)) << error;
    ASSERT_EQ(alone.print.jobOptions.size(), 1u);
    EXPECT_EQ(alone.print.jobOptions[0].value, "true");
    CommandLine refused;
    // An empty name is refused with this exact message.
    EXPECT_FALSE(ParseCommandLine({"print", "job.xps", "-o", "x", "-O", "=2"}, &refused, &error));
    EXPECT_EQ(error, "an option is NAME=VALUE or NAME, not '=2'");
}

TEST(CommandLineTest, OptionsAndPreviewCommands)
{
    CommandLine line;
    std::string error;
    // The options command has its own printer and json fields, apart from print's.
    ASSERT_TRUE(ParseCommandLine({"options", "--printer", "office-a4-laser", "--json"}, &line, &error)) << error;
    EXPECT_EQ(line.command, Command::kOptions);
    EXPECT_EQ(line.options.printer, "office-a4-laser");
    EXPECT_TRUE(line.options.json);
    // The message for an unknown option names the command it was given to.
    EXPECT_FALSE(ParseCommandLine({"options", "--colour"}, &line, &error));
    EXPECT_EQ(error, "unknown option --colour of options");

    CommandLine preview;
    // Preview fills the same print fields as the print command, output and job options included.
    ASSERT_TRUE(ParseCommandLine({"preview", "job.xps", "-o", "sheets.png", "-O", "booklet=on"}, &preview, &error)) << error;
    EXPECT_EQ(preview.command, Command::kPreview);
    EXPECT_EQ(preview.print.output, "sheets.png");
    ASSERT_EQ(preview.print.jobOptions.size(), 1u);
    CommandLine noPicture;
    // Preview needs -o even though it takes no other required option.
    EXPECT_FALSE(ParseCommandLine({"preview", "job.xps"}, &noPicture, &error));
    EXPECT_EQ(error, "preview needs an output file (-o OUT)");
}

TEST(CommandLineTest, ProgressTellsPagesReadOfTheTotalAndThePhase)
{
    struct Row {
        JobProgress progress;
        const char* text;
    };
    // The fields are read, total, written and phase. A non-empty phase adds that it holds pages
    // back. Read equal to total adds "finishing". A total of 0 drops "of total", as in {7, 0, 7,
    // ""}.
    const Row rows[] = {
        {{120, 2000, 100, ""}, "120 of 2000 pages read, 100 written"},
        {{1500, 2000, 0, "orderfilter"}, "1500 of 2000 pages read, 0 written; orderfilter holds pages back"},
        {{2000, 2000, 300, ""}, "2000 of 2000 pages read, 300 written; finishing"},
        {{7, 0, 7, ""}, "7 pages read, 7 written"},
    };
    // Each row compares the whole text exactly.
    for (const Row& row : rows)
        EXPECT_EQ(ProgressText(row.progress), row.text);
}

} // namespace
