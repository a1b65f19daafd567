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
check "recall restore read response" -- korvade re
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
check ""                             -- korvade set InA ""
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
    got=$(zsh -c 'compadd() { [[ $1 == -- ]] && shift; print -r -- "$*"; }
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
else
    echo "zsh is not installed: its script is not checked"
fi

[ "$failures" -eq 0 ] || exit 1
echo "completion: ok"
