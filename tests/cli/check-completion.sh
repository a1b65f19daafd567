#!/bin/bash
# The shell completion scripts the build makes: bash, with the script sourced, completes commands,
# subcommands, options and arguments the way a user at the prompt gets them; zsh (when installed)
# reads its script without a syntax error.
#   check-completion.sh COMPLETION-DIR KORVADE
set -u
dir=$1
korvade=$2
failures=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
touch "$scratch/live.prs" "$scratch/unit.unt"
mkdir "$scratch/presets"
cd "$scratch" || exit 1

# shellcheck source=/dev/null
source "$dir/korvade" || { echo "FAIL: the bash script does not load"; exit 1; }

# The words offered for a command line; its last word is the one being completed.
offered() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    _korvade
    echo "${COMPREPLY[*]}"
}

# check WANTED -- WORDS...: the words offered are exactly WANTED (in any order).
check() {
    local wanted=$1
    shift 2
    local got
    got=$(offered "$@" | tr ' ' '\n' | sort | tr '\n' ' ')
    wanted=$(echo "$wanted" | tr ' ' '\n' | sort | tr '\n' ' ')
    if [ "$got" != "$wanted" ]; then
        echo "FAIL: korvade ${*:2}<TAB>: offered [$got], wanted [$wanted]"
        failures=$((failures + 1))
    fi
}

check "preset"                       -- korvade pre
check "recall restore read report response" -- korvade re
check "show diff from-json"          -- korvade preset ""
check "set set-id set-ip"            -- korvade --port /dev/ttyUSB0 set
check "recall"                       -- korvade --id 3 --log k.log rec
check "--json"                       -- korvade preset show --j
check "-y --yes -h --help --help-all" -- korvade restore -
check "--usb"                        -- korvade --us
check "InA InB InC InD Out1 Out2 Out3 Out4" -- korvade set ""
check "Out1 Out2 Out3 Out4"          -- korvade copy InA Out
check "U10 U11 U12 U13 U14 U15 U16 U17 U18 U19" -- korvade --timeout 2000 recall U1
check "F00"                          -- korvade store F
params="gain mute polarity name source gate.threshold gate.attack gate.hold gate.release matrix delay hpf lpf peq"
params="$params comp.threshold comp.ratio comp.knee comp.attack comp.release"
check "$params"                      -- korvade set InA ""
check "gate.threshold gate.attack gate.hold gate.release" -- korvade --usb set Out1 gate.
check ""                             -- korvade set InA gain ""
check "analog pink white sine"       -- korvade test-signal ""
check "20Hz 200Hz 20KHz"             -- korvade test-signal sine 20
check "memorize forget u01"          -- korvade memory-mode ""
check "rew apo"                      -- korvade eq export --format ""
check "apo"                          -- korvade eq export live.prs --format a
check ""                             -- korvade --host ""
check "live.prs"                     -- korvade load li
check "presets"                      -- korvade preset show pre
check "unit.unt"                     -- korvade restore --yes u
check "live.prs"                     -- korvade preset diff - l
check "live.prs"                     -- korvade read -o l
check "unit.unt"                     -- korvade --log u
check "live.prs"                     -- korvade response l

if "$korvade" --completion fish >/dev/null 2>&1; then
    echo "FAIL: korvade --completion fish was taken"
    failures=$((failures + 1))
fi

if command -v zsh >/dev/null; then
    zsh -n "$dir/_korvade" || { echo "FAIL: zsh -n _korvade"; failures=$((failures + 1)); }
    # The completion system's own functions stand in for what they would offer.
    got=$(zsh -c 'compadd() { while [[ $1 == -?* && $1 != -- ]]; do [[ $1 == -d ]] && shift; shift; done
            [[ $1 == -- ]] && shift; print -r -- "$*"; }
        _files() { print -r -- "(files)"; }
        source "$1" >/dev/null
        words=(korvade preset ""); CURRENT=3; _korvade
        words=(korvade --port /dev/ttyS0 copy InA ""); CURRENT=6; _korvade
        words=(korvade --log ""); CURRENT=3; _korvade
        words=(korvade restore -); CURRENT=3; _korvade' zsh "$dir/_korvade")
    wanted="show diff from-json
InA InB InC InD Out1 Out2 Out3 Out4
(files)
-h --help --help-all -y --yes"
    if [ "$got" != "$wanted" ]; then
        echo "FAIL: zsh offered [$got], wanted [$wanted]"
        failures=$((failures + 1))
    fi
    # Beside each word, what it is: commands, options and set parameters.
    shown=$(zsh -c 'compadd() { while [[ $1 == -?* && $1 != -- ]]; do
                [[ $1 == -d ]] && { print -rl -- "${(@P)2}"; shift; }; shift; done; }
        _files() { :; }
        source "$1" >/dev/null
        words=(korvade pre); CURRENT=2; _korvade
        words=(korvade restore --y); CURRENT=3; _korvade
        words=(korvade set Out1 ""); CURRENT=4; _korvade
        words=(korvade test-signal p); CURRENT=3; _korvade' zsh "$dir/_korvade")
    for line in "preset  -- Read, compare and write preset files (.prs)" \
                "--yes  -- Go ahead without asking (needed when not on a terminal)" \
                "delay  -- The output's delay, in ms unless the value ends in m or ft" \
                "gain  -- The channel's gain, in dB (-60.0dB to +12.0dB)" \
                "pink"; do
        if ! printf '%s\n' "$shown" | grep -qF -- "$line"; then
            echo "FAIL: zsh did not show [$line] among [$shown]"
            failures=$((failures + 1))
        fi
    done
else
    echo "zsh is not installed: its script is not checked"
fi

[ "$failures" -eq 0 ] || exit 1
echo "completion: ok"
