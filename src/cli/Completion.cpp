/*
 * Turns the CLI11 command tree into a completion script for bash or zsh. Walk goes through the
 * tree depth first and writes what it finds as case branches into the streams of Tables;
 * DataFunctions wraps each stream in a shell function, and Completer adds the shell code that
 * queries them. The keys Walk writes must match those Completer asks for: the command path,
 * followed in some tables by an option name or an argument number. The tree must be complete
 * before the script is made.
 */
#include "cli/Completion.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <sstream>

#include "cli/Choices.h"
#include "cli/SettingCommand.h"
#include "model/PresetRecord.h"
#include "model/UnitState.h"
#include "model/PresetSlot.h"
#include "procedures/PresetMemory.h"

namespace korvade {

namespace {

// What an argument completes to, read off its name.
std::string ArgumentKind(const std::string& name) {
    // FILE may stand anywhere in the name, so a placeholder for two words such as "FILE OUTPUT"
    // counts too; the other names must match whole.
    if (name.find("FILE") != std::string::npos || name == "A" || name == "B") return "file";
    if (name == "CHANNEL" || name == "CHANNELS" || name == "SRC" || name == "DST") return "channel";
    if (name == "SLOT") return "slot";
    return "";
}

bool ValueIsFile(const CLI::Option& option) {
    // get_type_name appends the description of each check after a colon, so an option with a
    // described check equals neither FILE nor DEV.
    const std::string type = option.get_type_name();
    return type == "FILE" || type == "DEV";
}

std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
    return text;
}

// The option names of a command ("--port", "-o", "--output"), and those that take a value.
std::vector<std::string> OptionNames(const CLI::App& app, bool valuedOnly, bool fileOnly) {
    std::vector<std::string> names;
    for (const CLI::Option* o : app.get_options()) {
        // CLI11 hides an option whose group is empty, so the completion leaves it out as the help
        // does.
        if (!o->nonpositional() || o->get_group().empty()) continue;
        const bool valued = o->get_items_expected_max() > 0;
        if ((valuedOnly && !valued) || (fileOnly && !(valued && ValueIsFile(*o)))) continue;
        for (const std::string& s : o->get_snames()) names.push_back("-" + s);
        for (const std::string& l : o->get_lnames()) names.push_back("--" + l);
    }
    return names;
}

// A word for the shell, in single quotes.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    // Single quotes allow no escape inside them, so an apostrophe closes them, adds an escaped one
    // and opens them again: it's becomes 'it'\''s'. A line break becomes a blank.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c == '\n' ? ' ' : c);
    return quoted + "'";
}

// A description as a menu shows it beside a word: its first sentence or clause.
std::string Short(const std::string& description) {
    // find gives npos, the largest size, for a mark that is absent, so min picks the earlier mark,
    // and without either the whole text stays.
    std::string text = description.substr(0, std::min(description.find(". "), description.find("; ")));
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

// What a value of an argument is, where the command tree says more than the value's name.
std::string ValueDescription(const std::string& key, const std::string& argument, const std::string& value) {
    if (key == "set" && argument == "PARAM")
        for (const SettingParameter& p : SettingParameters())
            if (p.name == value)  // what it is, and its values where they are short
                return p.description.substr(0, p.description.find(':')) +
                       (p.values.size() <= 24 ? " (" + p.values + ")" : "");
    return {};
}

std::vector<const CLI::App*> Subcommands(const CLI::App& app) {
    // With a filter CLI11 goes through the declared subcommands; without one it returns those the
    // last parse met. An option group is a subcommand without a name, and an empty group marks a
    // hidden one.
    return app.get_subcommands([](const CLI::App* sub) { return !sub->get_group().empty() && !sub->get_name().empty(); });
}

// The case branches of the data functions, one command at a time; `key` is the command path
// ("", "preset", "preset show"). The options of the commands above take their values there too.
struct Tables {
    std::ostringstream subs, opts, valued, files, kinds, values, described;
};

// For an empty path the word stands alone, with no leading blank, which is how the zsh script asks
// for it with ${cmd:+$cmd }$w.
void Describe(Tables& t, const std::string& key, const std::string& word, const std::string& description) {
    if (!description.empty())
        t.described << "        " << Quoted(key.empty() ? word : key + " " + word) << ") echo " << Quoted(Short(description))
                    << " ;;\n";
}

// The inherited lists come by value: a command joins its own options to them and hands the sum
// down, so siblings do not see each other's. Completer needs them to step over the value of an
// option that belongs to a command above.
void Walk(const CLI::App& app, const std::string& key, std::vector<std::string> inheritedValued,
          std::vector<std::string> inheritedFiles, Tables& t) {
    const std::string label = "\"" + key + "\")";
    std::vector<std::string> names;
    for (const CLI::App* sub : Subcommands(app)) names.push_back(sub->get_name());
    if (!names.empty()) t.subs << "        " << label << " echo \"" << Joined(names) << "\" ;;\n";
    t.opts << "        " << label << " echo \"" << Joined(OptionNames(app, false, false)) << "\" ;;\n";
    std::vector<std::string> valued = OptionNames(app, true, false);
    valued.insert(valued.end(), inheritedValued.begin(), inheritedValued.end());
    if (!valued.empty()) t.valued << "        " << label << " echo \"" << Joined(valued) << "\" ;;\n";
    std::vector<std::string> files = OptionNames(app, false, true);
    files.insert(files.end(), inheritedFiles.begin(), inheritedFiles.end());
    if (!files.empty()) t.files << "        " << label << " echo \"" << Joined(files) << "\" ;;\n";

    for (const CLI::App* sub : Subcommands(app)) Describe(t, key, sub->get_name(), sub->get_description());
    for (const CLI::Option* o : app.get_options()) {
        if (!o->nonpositional() || o->get_group().empty()) continue;
        for (const std::string& n : o->get_snames()) Describe(t, key, "-" + n, o->get_description());
        for (const std::string& n : o->get_lnames()) {
            Describe(t, key, "--" + n, o->get_description());
            const std::vector<std::string> choices = ChoicesOf(*o);
            // The blank before the name stays even when the path is empty, because the shell
            // function matches "$1 $2".
            if (!choices.empty()) t.values << "        \"" << key << " --" << n << "\") echo \"" << Joined(choices) << "\" ;;\n";
        }
    }

    // Arguments are numbered from 0 in the order they were added, as Completer counts them in n.
    // For set, CHANNEL gives the kind of "set 0", PARAM the values of "set 1", and VALUE, which
    // takes many words, ends the loop.
    int index = 0;
    for (const CLI::Option* o : app.get_options()) {
        if (!o->get_positional() || o->nonpositional()) continue;
        const std::string kind = ArgumentKind(o->get_name(true));
        const std::vector<std::string> choices = ChoicesOf(*o);
        for (const std::string& c : choices) Describe(t, key, c, ValueDescription(key, o->get_name(true), c));
        const int many = o->get_items_expected_max();
        if (many > 1) {  // takes every word from here on
            // The second pattern fits any later number as well. The shell takes the first branch
            // that fits, so the arguments before this one must be written earlier to keep their
            // own kinds.
            if (!kind.empty()) t.kinds << "        \"" << key << " " << index << "\"|\"" << key << " \"*) echo " << kind << " ;;\n";
            break;
        }
        if (!kind.empty()) t.kinds << "        \"" << key << " " << index << "\") echo " << kind << " ;;\n";
        if (!choices.empty()) t.values << "        \"" << key << " " << index << "\") echo \"" << Joined(choices) << "\" ;;\n";
        ++index;
    }

    for (const CLI::App* sub : Subcommands(app))
        Walk(*sub, key.empty() ? sub->get_name() : key + " " + sub->get_name(), valued, files, t);
}

std::string Function(const std::string& name, const std::string& what, const std::string& branches,
                     const std::string& argument = "$1") {
    // A key without a branch prints nothing, so Walk can leave out empty lists.
    return "# " + what + "\n" + name + "() {\n    case \"" + argument + "\" in\n" + branches + "    esac\n}\n\n";
}

std::string DataFunctions(const CLI::App& app) {
    Tables t;
    Walk(app, "", {}, {}, t);
    std::string channels, slots;
    for (int c = 0; c < kChannels; ++c) channels += (c ? " " : "") + ChannelLabel(c);
    for (int s = 0; s <= static_cast<int>(kUserSlots); ++s) slots += (s ? " " : "") + PresetSlotLabel(s);
    return Function("_korvade_subs", "The subcommands of a command.", t.subs.str()) +
           Function("_korvade_opts", "The options of a command.", t.opts.str()) +
           Function("_korvade_valued", "The options that take a value, there and above.", t.valued.str()) +
           Function("_korvade_file_options", "The options whose value is a file.", t.files.str()) +
           Function("_korvade_kind", "What the N-th argument of a command is: file, channel or slot.", t.kinds.str(),
                    "$1 $2") +
           Function("_korvade_values", "The values an argument (by its number) or an option takes.", t.values.str(),
                    "$1 $2") +
           Function("_korvade_describe", "What a command, option or value is.", t.described.str()) +
           "_korvade_channels=\"" + channels + "\"\n_korvade_slots=\"" + slots + "\"\n\n";
}

// The completion itself, the same in both shells but for where the words begin (`words`, from
// `first` to before `current`) and how words are offered (_korvade_offer, _korvade_offer_files):
// walks the words before the cursor to the command they name (cmd) and how many of its arguments
// are typed (n), then offers what may follow.
std::string Completer(const std::string& words, const std::string& first, const std::string& current) {
    // The offer functions read cur or cmd, locals of _korvade, through the shell's dynamic
    // scoping, so those names must agree. The -i makes += add; without it n would grow as text,
    // from 0 to 01. Blanks around list and word make only whole words match. For "korvade --port
    // DEV set InA " in bash, the loop steps over DEV, set becomes cmd, InA makes n 1, and the
    // values of "set 1" are offered.
    return "_korvade() {\n"
           "    local cur=\"${" + words + "[" + current + "]}\" prev=\"${" + words + "[" + current + "-1]}\"\n"
           "    local cmd=\"\" w subs\n"
           "    local -i i n=0\n"
           "    for ((i = " + first + "; i < " + current + "; i++)); do\n"
           "        w=\"${" + words + "[i]}\"\n"
           "        if [[ $w == -?* ]]; then\n"
           "            [[ $w != *=* && \" $(_korvade_valued \"$cmd\") \" == *\" $w \"* ]] && i+=1\n"
           "        elif [[ \" $(_korvade_subs \"$cmd\") \" == *\" $w \"* ]]; then\n"
           "            cmd=\"${cmd:+$cmd }$w\"\n"
           "            n=0\n"
           "        else\n"
           "            n+=1\n"
           "        fi\n"
           "    done\n"
           "    if [[ $prev == -* && \" $(_korvade_valued \"$cmd\") \" == *\" $prev \"* ]]; then\n"
           "        if [[ \" $(_korvade_file_options \"$cmd\") \" == *\" $prev \"* ]]; then\n"
           "            _korvade_offer_files\n"
           "        else\n"
           "            _korvade_offer \"$(_korvade_values \"$cmd\" \"$prev\")\"\n"
           "        fi\n"
           "        return 0\n"
           "    fi\n"
           "    if [[ $cur == -* ]]; then\n"
           "        _korvade_offer \"$(_korvade_opts \"$cmd\")\"\n"
           "        return 0\n"
           "    fi\n"
           "    subs=\"$(_korvade_subs \"$cmd\")\"\n"
           "    if [[ -n $subs ]]; then\n"
           "        _korvade_offer \"$subs\"\n"
           "        return 0\n"
           "    fi\n"
           "    case \"$(_korvade_kind \"$cmd\" \"$n\")\" in\n"
           "        file) _korvade_offer_files ;;\n"
           "        channel) _korvade_offer \"$_korvade_channels\" ;;\n"
           "        slot) _korvade_offer \"$_korvade_slots\" ;;\n"
           "        *) _korvade_offer \"$(_korvade_values \"$cmd\" \"$n\")\" ;;\n"
           "    esac\n"
           "    return 0\n"
           "}\n\n";
}

std::string BashScript(const CLI::App& app) {
    // Bash shows COMPREPLY as it is, so compgen must keep only the words that begin with cur; its
    // -- stops a typed option from being read as compgen's own. COMP_WORDS holds the command at 0,
    // so the words begin at 1.
    return "# bash completion for korvade, made by korvade --completion bash\n\n" + DataFunctions(app) +
           "_korvade_offer() { COMPREPLY=($(compgen -W \"$1\" -- \"$cur\")); }\n"
           "_korvade_offer_files() {\n"
           "    compopt -o filenames 2>/dev/null\n"
           "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
           "}\n\n" +
           Completer("COMP_WORDS", "1", "COMP_CWORD") + "complete -F _korvade korvade\n";
}

std::string ZshScript(const CLI::App& app) {
    // #compdef must be on the first line for zsh to register the file. ${=1} splits the list,
    // which zsh does not do for a plain $1. compadd pairs offered and shown by position, so both
    // must grow together. The words array counts from 1, so the word after the command is 2. The
    // last line runs the completion on the first load, when the file has only just defined it.
    return "#compdef korvade\n# zsh completion for korvade, made by korvade --completion zsh\n\n" + DataFunctions(app) +
           "# Each word with what it is beside it, where the command tree says.\n"
           "_korvade_offer() {\n"
           "    local -a offered shown\n"
           "    local w d\n"
           "    offered=(${=1})\n"
           "    for w in $offered; do\n"
           "        d=\"$(_korvade_describe \"${cmd:+$cmd }$w\")\"\n"
           "        shown+=(\"$w${d:+  -- $d}\")\n"
           "    done\n"
           "    compadd -l -d shown -- $offered\n"
           "}\n"
           "_korvade_offer_files() { _files; }\n\n" +
           Completer("words", "2", "CURRENT") + "_korvade \"$@\"\n";
}

}  // namespace

std::string CompletionScript(const CLI::App& app, const std::string& shell) {
    if (shell == "bash") return BashScript(app);
    if (shell == "zsh") return ZshScript(app);
    return {};
}

}  // namespace korvade
