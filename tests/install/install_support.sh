# Shared by the install tests: a scratch folder, an install of the build into it with DESTDIR,
# a sandboxed environment, and a way to fail with a message. Sourced, not run.

set -euo pipefail

# A scratch folder removed on exit; ON_EXIT commands run before.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/vorlen-install-test.XXXXXX")
on_exit=()
cleanup() {
    local command
    for command in "${on_exit[@]}"; do eval "$command" || true; done
    rm -rf "$scratch"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
pass() { echo "ok: $*"; }
finish() {
    if ((failures)); then
        echo "$failures check(s) failed" >&2
        exit 1
    fi
}

# expect_equal NAME EXPECTED ACTUAL
expect_equal() {
    if [[ $2 == "$3" ]]; then
        pass "$1"
    else
        fail "$1"$'\n'"  expected: $(printf %q "$2")"$'\n'"  actual:   $(printf %q "$3")"
    fi
}

# install_tree BUILD PREFIX: installs the build under $scratch/stage/PREFIX and prints that path.
install_tree() {
    DESTDIR=$scratch/stage cmake --install "$1" --prefix "$2" >"$scratch/install.log" 2>&1 || {
        cat "$scratch/install.log" >&2
        return 1
    }
    echo "$scratch/stage$2"
}

# The whole environment of a sandboxed user, for `env -i "${sandbox[@]}"`: every folder in the
# scratch folder; PATH holds only the given folders (colon-separated). The sanitizer settings of
# a sanitizer build pass through, so that its programs read their suppressions.
sandbox=()
make_sandbox() { # PATH
    sandbox=(HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
        XDG_STATE_HOME="$scratch/state" XDG_CACHE_HOME="$scratch/cache"
        XDG_DATA_DIRS="$scratch/system-data" LANG=C.UTF-8 PATH="$1")
    local name value supp
    for name in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
        value="${!name:-}"
        [[ -n "$value" ]] || continue
        # The source tree may be hidden from the program: its suppressions go along as a copy.
        if [[ "$value" =~ suppressions=([^:]+) ]]; then
            supp="${BASH_REMATCH[1]}"
            cp "$supp" "$scratch/sanitizer-suppressions.txt"
            value="${value/suppressions=$supp/suppressions=$scratch/sanitizer-suppressions.txt}"
        fi
        sandbox+=("$name=$value")
    done
    mkdir -p "$scratch/home"
}

# A desktop entry in the sandbox's system applications folder.
add_desktop_entry() { # FILE NAME EXEC
    mkdir -p "$scratch/system-data/applications"
    printf '[Desktop Entry]\nType=Application\nName=%s\nExec=%s\n' "$2" "$3" \
        >"$scratch/system-data/applications/$1"
}
