#!/bin/sh
# Every include runs downward: checks the sources against the floor plan in docs/architecture.md
# (the lines between "floors:" and "end of floors", top floor first, the folders of a floor
# separated by spaces). A folder includes its own headers and those of the floors below it,
# never a folder beside it on its floor or above it. Includes of folders the plan does not name
# (generated headers) are left alone.
#   IncludeFloorsTest.sh SOURCE_DIR
set -eu
root="$1"
plan="$root/docs/architecture.md"
floors="$(awk '/^floors:/ {on = 1; next} /^end of floors/ {on = 0} on && NF' "$plan")"
[ -n "$floors" ] || { echo "no floor plan in $plan"; exit 1; }
folders="$(printf '%s\n' "$floors" | tr ' ' '\n' | grep -v '^$')"
cd "$root"
# Every production source's includes of the project's own headers: "FILE INCLUDED".
includes="$(for folder in $folders; do
    [ -d "$folder" ] || { echo "missing $folder" >&2; continue; }
    grep -rHoE '^#include "[^"]+"' --include='*.cpp' --include='*.h' "$folder" | sed 's/:#include "/ /; s/"$//'
done | sort -u)"
printf '%s\n' "$floors" | awk -v includes="$includes" '
    # The floor of each folder, counted from the top.
    { for (i = 1; i <= NF; ++i) floor[$i] = NR }
    # The listed folder a path lies in: the longest one that is a prefix of it.
    function folder_of(path,   f, best) {
        best = ""
        for (f in floor)
            if (index(path, f "/") == 1 && length(f) > length(best))
                best = f
        return best
    }
    END {
        n = split(includes, lines, "\n")
        bad = 0
        for (k = 1; k <= n; ++k) {
            if (split(lines[k], pair, " ") != 2)
                continue
            from = folder_of(pair[1]); to = folder_of(pair[2])
            if (from == "" || to == "" || from == to)
                continue
            if (floor[to] <= floor[from]) {
                printf "%s includes %s: %s is %s %s\n", pair[1], pair[2], to,
                       floor[to] == floor[from] ? "beside" : "above", from
                bad = 1
            }
        }
        exit bad
    }'
