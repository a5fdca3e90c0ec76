#!/usr/bin/env bash
# Prints, in apt's deb822 format, the source-package ("deb-src") entries that mirror this machine's
# own binary ("deb") entries: the same URIs, suites, components and keyring, so source packages
# come from wherever the machine already gets its packages (a mirror, a proxy, a snapshot).
# Entries whose source side is already configured are left out; nothing is printed when every
# entry has one. Reads APT_DIR/sources.list and APT_DIR/sources.list.d/*.list and *.sources.
# Usage: apt-source-entries.sh [APT_DIR]   (default /etc/apt); writes nothing.
set -euo pipefail
apt_dir="${1:-/etc/apt}"

files=()
[ -f "$apt_dir/sources.list" ] && files+=("$apt_dir/sources.list")
for f in "$apt_dir"/sources.list.d/*.list "$apt_dir"/sources.list.d/*.sources; do
    [ -f "$f" ] && files+=("$f")
done
[ ${#files[@]} -eq 0 ] && exit 0

# Both formats are read into one list of "type|uri|suite|component|signed-by" rows, one per
# suite and component, then every deb row without a matching deb-src row becomes an entry.
awk '
function emit(types, uris, suites, comps, key,    nt, t, nu, u, ns, s, nc, c, i, j, k, l) {
    nt = split(types, t, " "); nu = split(uris, u, " "); ns = split(suites, s, " "); nc = split(comps, c, " ")
    if (nc == 0) { nc = 1; c[1] = "" }   # a suite given as an exact path has no components
    for (i = 1; i <= nt; i++) for (j = 1; j <= nu; j++) for (k = 1; k <= ns; k++) for (l = 1; l <= nc; l++)
        print t[i] "|" u[j] "|" s[k] "|" c[l] "|" key
}
function flush() {
    if (types != "" && enabled != "no") emit(types, uris, suites, comps, key)
    types = uris = suites = comps = key = ""; enabled = ""; field = ""
}
FNR == 1 { flush(); deb822 = (FILENAME ~ /\.sources$/) }
/^[ \t]*#/ { next }
deb822 {
    if ($0 ~ /^[ \t]*$/) { flush(); next }
    if ($0 ~ /^[ \t]/) {   # a continuation line: kept only for an inline key block
        if (field == "signed-by") key = key "\001" $0
        next
    }
    name = tolower(substr($0, 1, index($0, ":") - 1)); value = substr($0, index($0, ":") + 1)
    gsub(/^[ \t]+|[ \t]+$/, "", value)
    field = name
    if (name == "types") types = value
    else if (name == "uris") uris = value
    else if (name == "suites") suites = value
    else if (name == "components") comps = value
    else if (name == "signed-by") key = value
    else if (name == "enabled") enabled = tolower(value)
    next
}
{
    sub(/#.*/, "")
    if (NF < 3 || ($1 != "deb" && $1 != "deb-src")) next
    type = $1; key = ""; first = 2
    if ($2 ~ /^\[/) {   # [option=value ...] right after the type
        options = ""
        for (first = 2; first <= NF; first++) {
            options = options " " $first
            if ($first ~ /\]$/) { first++; break }
        }
        gsub(/[\[\]]/, "", options)
        n = split(options, o, " ")
        for (i = 1; i <= n; i++) if (o[i] ~ /^signed-by=/) key = substr(o[i], 11)
    }
    comps = ""
    for (i = first + 2; i <= NF; i++) comps = comps (comps == "" ? "" : " ") $i
    emit(type, $first, $(first + 1), comps, key)
    types = ""
}
END { flush() }
' "${files[@]}" | awk -F'|' '
{ row[NR] = $0; type[NR] = $1; id[NR] = $2 "|" $3 "|" $4; key[NR] = $5; if ($1 == "deb-src") have[$2 "|" $3 "|" $4] = 1 }
END {
    # The components each (URI, keyring, suite) lacks a source side for, then one stanza per URI,
    # keyring and component list, with its suites in the order first seen.
    for (i = 1; i <= NR; i++) {
        if (type[i] != "deb" || (id[i] in have) || (id[i] in done)) continue
        done[id[i]] = 1
        split(id[i], p, "|"); suite = p[1] "|" key[i] "|" p[2]
        if (!(suite in at)) { at[suite] = ++suites; suiteName[suites] = p[2]; suiteUri[suites] = p[1]; suiteKey[suites] = key[i] }
        if (p[3] != "") comps[at[suite]] = comps[at[suite]] (comps[at[suite]] == "" ? "" : " ") p[3]
    }
    for (j = 1; j <= suites; j++) {
        group = suiteUri[j] "|" suiteKey[j] "|" comps[j]
        if (!(group in order)) { order[group] = ++groups; uri[groups] = suiteUri[j]; keyring[groups] = suiteKey[j]; components[groups] = comps[j] }
        g = order[group]; names[g] = names[g] (names[g] == "" ? "" : " ") suiteName[j]
    }
    for (g = 1; g <= groups; g++) {
        if (g > 1) print ""
        print "Types: deb-src"
        print "URIs: " uri[g]
        print "Suites: " names[g]
        if (components[g] != "") print "Components: " components[g]
        if (keyring[g] != "") { k = keyring[g]; gsub(/\001/, "\n", k); print "Signed-By: " k }
    }
}'
