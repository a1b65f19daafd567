/*
 * Builds a roff manual page by walking a CLI11 command tree and putting the generated parts into a
 * written template. Small helpers turn names, values and descriptions into escaped roff. Usage and
 * Describe combine these into the short form and the full entry of one option, and Commands
 * applies both to every listed command that has no listed subcommands. The `set` parameters and
 * their examples come from the SettingParameters table instead of the tree. ManPage makes all the
 * parts first and then replaces the template's marker lines with them.
 */
#include "cli/ManPage.h"

#include <CLI/CLI.hpp>
#include <sstream>
#include <stdexcept>

#include "cli/Choices.h"
#include "cli/SettingCommand.h"

namespace korvade {

namespace {

// Text as roff prints it: backslashes and hyphen-minus escaped, no line taken for a request.
std::string Roff(const std::string& text) {
    // Newlines become spaces, so the result is a single line and only its first character can
    // stand where roff looks for a request.
    std::string out;
    for (char c : text) {
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else if (c == '\n') {
            out += ' ';
        } else {
            out += c;
        }
    }
    // A leading dot or apostrophe would make the line a request; the zero-width \& in front of it
    // makes it plain text.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

// Bold and Italic escape their text themselves. Passing their result through Roff again would
// print the font codes as text.
std::string Bold(const std::string& text) { return "\\fB" + Roff(text) + "\\fR"; }
std::string Italic(const std::string& text) { return "\\fI" + Roff(text) + "\\fR"; }

// A description as a sentence.
std::string Sentence(const std::string& text) {
    // Empty text stays empty and gets no lone full stop.
    if (text.empty() || text.back() == '.') return Roff(text);
    return Roff(text) + ".";
}

// Up to this many values are named where the value stands; more are listed in its description.
constexpr std::size_t kChoicesShown = 6;

std::vector<const CLI::App*> Subcommands(const CLI::App& app) {
    // An empty group is how CLI11 hides a command, and a nameless subcommand is an option group;
    // neither is a command a user could look up.
    return app.get_subcommands([](const CLI::App* sub) { return !sub->get_group().empty() && !sub->get_name().empty(); });
}

bool IsHelp(const CLI::Option& o) {
    // Only long names are looked at, so a help flag with a short name alone would be listed like
    // other options.
    for (const std::string& n : o.get_lnames())
        if (n == "help" || n == "help-all") return true;
    return false;
}

// The options a command lists (the help flags are given once, under OPTIONS).
std::vector<const CLI::Option*> Options(const CLI::App& app, bool withHelp) {
    std::vector<const CLI::Option*> options;
    // Options and Arguments do not overlap: an option that has a flag name belongs here even if it
    // can also be given by position. An empty group hides an option.
    for (const CLI::Option* o : app.get_options())
        if (o->nonpositional() && !o->get_group().empty() && (withHelp || !IsHelp(*o))) options.push_back(o);
    return options;
}

std::vector<const CLI::Option*> Arguments(const CLI::App& app) {
    // Takes the options that can be given by position alone.
    std::vector<const CLI::Option*> arguments;
    for (const CLI::Option* o : app.get_options())
        if (o->get_positional() && !o->nonpositional()) arguments.push_back(o);
    return arguments;
}

// "-o, --output" in bold.
std::string Names(const CLI::Option& o) {
    std::string names;
    for (const std::string& s : o.get_snames()) names += (names.empty() ? "" : ", ") + Bold("-" + s);
    for (const std::string& l : o.get_lnames()) names += (names.empty() ? "" : ", ") + Bold("--" + l);
    return names;
}

// What an option's value or an argument is called: its choices, or its placeholder.
std::string Value(const CLI::Option& o) {
    // A short list of choices replaces the placeholder, as "a|b|c". From seven choices on, the
    // placeholder stands here and Describe lists them.
    const std::vector<std::string> choices = ChoicesOf(o);
    if (!choices.empty() && choices.size() <= kChoicesShown) {
        std::string text;
        for (const std::string& c : choices) text += (text.empty() ? "" : "|") + Bold(c);
        return text;
    }
    if (o.get_positional() && !o.nonpositional()) {
        std::string words, name = o.get_name(true);
        std::istringstream in(name);
        // Each word of the argument's name is set in italics by itself, so that the spaces between
        // them stay outside the font change.
        for (std::string w; in >> w;) words += (words.empty() ? "" : " ") + Italic(w);
        // The dots mark an argument that repeats. A name of several words already spells out its
        // values and gets none.
        return words + (o.get_items_expected_max() > 1 && name.find(' ') == std::string::npos ? "..." : "");
    }
    std::string placeholder = o.get_option_text();
    // A type name may carry a check's description after a colon; the part before it is the
    // placeholder, and without a colon the whole name is.
    if (placeholder.empty()) placeholder = o.get_type_name().substr(0, o.get_type_name().find(':'));
    return Italic(placeholder);
}

// An option with its value ("--output N"), bracketed when it may be left out.
std::string Usage(const CLI::Option& o, bool nameOnly = false) {
    std::string text;
    if (o.get_positional() && !o.nonpositional()) {
        text = Value(o);
    } else {
        // One name is enough here, the first long one if there is one; Names gives them all in the
        // description.
        text = Bold(o.get_lnames().empty() ? "-" + o.get_snames().front() : "--" + o.get_lnames().front());
        // A flag expects no items and so shows no value.
        if (o.get_items_expected_max() > 0 && !nameOnly) text += " " + Value(o);
    }
    return o.get_required() ? text : "[" + text + "]";
}

// "in [1 - 250]" of a range check, as "1 to 250".
std::string Range(const CLI::Option& o) {
    const std::string type = o.get_type_name();
    // Each search starts where the one before it ended, and a failed one makes the next fail too,
    // so a single test below covers all three. In "in [1 - 250]" the positions are 0, 5 and 11,
    // which cut out "1" (one character from 4) and "250" (three characters from 8).
    const std::size_t open = type.find("in [");
    const std::size_t dash = type.find(" - ", open);
    const std::size_t close = type.find(']', dash);
    if (open == std::string::npos || dash == std::string::npos || close == std::string::npos) return {};
    return type.substr(open + 4, dash - open - 4) + " to " + type.substr(dash + 3, close - dash - 3);
}

void Describe(std::ostringstream& page, const CLI::Option& o) {
    // After .TP the next line is the hanging tag and what follows is the indented text, so the tag
    // must stay on one line.
    page << ".TP\n";
    if (o.get_positional() && !o.nonpositional()) {
        page << Value(o) << "\n";
    } else {
        page << Names(o) << (o.get_items_expected_max() > 0 ? " " + Value(o) : "") << "\n";
    }
    page << Sentence(o.get_description());
    const std::string range = Range(o);
    if (!range.empty()) page << " From " << Roff(range) << ".";
    const std::vector<std::string> choices = ChoicesOf(o);
    // Mirrors the limit in Value, so that choices are listed in exactly one of the two places.
    if (choices.size() > kChoicesShown) {
        page << " One of";
        for (std::size_t i = 0; i < choices.size(); ++i) page << (i ? ", " : " ") << Bold(choices[i]);
        page << ".";
    }
    page << "\n";
}

void Commands(std::ostringstream& page, const CLI::App& app, const std::string& path) {
    for (const CLI::App* sub : Subcommands(app)) {
        const std::string name = path.empty() ? sub->get_name() : path + " " + sub->get_name();
        // A command that has subcommands gets no section of its own; its name becomes the path of
        // theirs, as in "preset show".
        if (!Subcommands(*sub).empty()) {
            Commands(page, *sub, name);
            continue;
        }
        page << ".SS " << Roff(name) << "\n.B korvade " << Roff(name) << "\n";
        // Roff fills these lines into one paragraph, so each argument and option can stand on its
        // own source line and still read as one command line.
        for (const CLI::Option* o : Arguments(*sub)) page << Usage(*o) << "\n";
        for (const CLI::Option* o : Options(*sub, false)) page << Usage(*o) << "\n";
        page << ".PP\n" << Sentence(sub->get_description()) << "\n";
        if (!sub->get_footer().empty()) page << ".PP\n" << Sentence(sub->get_footer()) << "\n";
        for (const CLI::Option* o : Arguments(*sub)) Describe(page, *o);
        for (const CLI::Option* o : Options(*sub, false)) Describe(page, *o);
        // The name is the full path, so this matches the top-level `set` and not a subcommand such
        // as `fleet set`.
        if (name == "set") page << ".PP\nThe parameters are listed under SET PARAMETERS.\n";
    }
}

std::string Synopsis(const CLI::App& app) {
    std::ostringstream page;
    page << ".B korvade\n";
    // The synopsis has two forms: a command with the global options, then the help and version
    // flags, which stand without a command. Each option must land in just one of them.
    for (const CLI::Option* o : Options(app, false))
        if (o->get_lnames() != std::vector<std::string>{"version"}) page << Usage(*o) << "\n";
    page << Italic("COMMAND") << " [" << Italic("ARGUMENTS") << "...]\n.br\n.B korvade\n";
    for (const CLI::Option* o : Options(app, true))
        if (IsHelp(*o) || o->get_lnames() == std::vector<std::string>{"version"}) page << Usage(*o, true) << "\n";
    return page.str();
}

std::string SetParameters() {
    std::ostringstream page;
    using C = SettingParameter::Channels;
    for (const SettingParameter& p : SettingParameters()) {
        page << ".TP\n" << Bold(p.name) << " " << Roff(p.values) << "\n" << Sentence(p.description);
        // A parameter that both kinds of channel have gets no remark.
        page << (p.channels == C::Inputs ? " Inputs only." : p.channels == C::Outputs ? " Outputs only." : "") << "\n";
    }
    return page.str();
}

// `set` with each parameter's example, on the channel kind that has it.
std::string Examples() {
    std::ostringstream page;
    page << ".PP\nOne parameter each, as the editor's fields take them:\n.PP\n.RS\n.nf\n";
    using C = SettingParameter::Channels;
    for (const SettingParameter& p : SettingParameters()) {
        // A parameter for inputs only is shown on InA, all others on Out1.
        std::string line = std::string("korvade set ") + (p.channels == C::Inputs ? "InA " : "Out1 ") + p.name;
        // A value with a space is quoted, as a shell needs it to stay one argument.
        for (const std::string& v : p.example) line += " " + (v.find(' ') != std::string::npos ? "\"" + v + "\"" : v);
        page << Roff(line) << "\n";
    }
    page << ".fi\n.RE\n";
    return page.str();
}

}  // namespace

std::string ManPage(const CLI::App& app, const std::string& page) {
    std::ostringstream commands, options;
    Commands(commands, app, "");
    for (const CLI::Option* o : Options(app, true)) Describe(options, *o);
    const std::pair<std::string, std::string> parts[] = {
        {"%SYNOPSIS%", Synopsis(app)},     {"%COMMANDS%", commands.str()}, {"%PARAMETERS%", SetParameters()},
        {"%OPTIONS%", options.str()},      {"%EXAMPLES%", Examples()},
    };
    std::string out = page;
    // Each marker is replaced once, at its first line. A later marker is searched for in the page
    // with the earlier parts already in it.
    for (const auto& [marker, text] : parts) {
        // The newlines on both sides make sure the marker is alone on its line, so it cannot be
        // the page's very first line.
        const std::size_t at = out.find("\n" + marker + "\n");
        if (at == std::string::npos) throw std::invalid_argument("the page lacks the line " + marker);
        // The newline before the marker stays; the marker goes with the newline after it, because
        // the generated text brings its own line end.
        out.replace(at + 1, marker.size() + 1, text);
    }
    return out;
}

}  // namespace korvade
