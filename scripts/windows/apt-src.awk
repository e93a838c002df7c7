# Source-package entries matching the binary ones apt already has, for "apt-get source".
#   awk -v out822=FILE.sources -v outlist=FILE.list -f apt-src.awk SOURCES...
# SOURCES are apt's source files, deb822 (*.sources) and one-line (sources.list, *.list). For
# every enabled "deb" entry whose archive (URI and suite) has no "deb-src" entry yet, the same
# archive is written as "deb-src": deb822 stanzas to out822, one-line entries to outlist, each
# with the keys and options of its own entry (Signed-By, ...) but no architecture. Prints the
# number of archives added. Nothing else is written, so an empty output file means none.

function trim(s) { sub(/^[ \t]+/, "", s); sub(/[ \t]+$/, "", s); return s }
function norm(uri) { sub(/\/+$/, "", uri); return uri }

function flush(   n, i, j, k, types, uris, suites, u, s, text, key) {
    if (!in_stanza) { return }
    in_stanza = 0
    if (tolower(field["enabled"]) == "no") { delete field; delete raw; nkeys = 0; return }
    n = split(field["types"], types, /[ \t\n]+/)
    for (i = 1; i <= n; i++) {
        if (types[i] == "deb") has_deb = 1
        if (types[i] == "deb-src") has_src = 1
    }
    u = split(field["uris"], uris, /[ \t\n]+/)
    s = split(field["suites"], suites, /[ \t\n]+/)
    if (has_src)
        for (i = 1; i <= u; i++) for (j = 1; j <= s; j++) covered[norm(uris[i]) " " suites[j]] = 1
    if (has_deb) {
        stanzas++
        st_uris[stanzas] = field["uris"]
        st_suites[stanzas] = field["suites"]
        text = ""
        for (k = 1; k <= nkeys; k++) {
            key = tolower(keys[k])
            if (key == "types" || key == "suites" || key == "architectures" || key == "enabled")
                continue
            text = text raw[keys[k]]
        }
        st_text[stanzas] = text
    }
    has_deb = has_src = 0
    delete field; delete raw; nkeys = 0
}

FNR == 1 { flush(); oneline = (FILENAME !~ /\.sources$/) }

oneline {
    line = $0
    sub(/#.*/, "", line)
    line = trim(line)
    if (line == "") next
    type = line; sub(/[ \t].*/, "", type)
    rest = trim(substr(line, length(type) + 1))
    opts = ""
    if (rest ~ /^\[/) {
        opts = substr(rest, 2, index(rest, "]") - 2)
        rest = trim(substr(rest, index(rest, "]") + 1))
    }
    n = split(rest, f, /[ \t\n]+/)
    if (n < 2) next
    if (type == "deb-src") { covered[norm(f[1]) " " f[2]] = 1; next }
    if (type != "deb") next
    # Options stay, but for the architecture ones.
    m = split(opts, o, /[ \t\n]+/)
    kept = ""
    for (i = 1; i <= m; i++) if (o[i] != "" && o[i] !~ /^arch(-add|-remove)?[-+]?=/) kept = kept " " o[i]
    lines++
    l_uri[lines] = f[1]; l_suite[lines] = f[2]
    comps = ""
    for (i = 3; i <= n; i++) comps = comps " " f[i]
    l_text[lines] = "deb-src" (kept == "" ? "" : " [" trim(kept) "]") " " f[1] " " f[2] comps
    next
}

# deb822: "Key: value" with continuation lines that start with white space; stanzas end at a
# blank line.
/^[ \t]*#/ { next }
/^[ \t]*$/ { flush(); next }
/^[ \t]/ && last != "" { field[tolower(last)] = field[tolower(last)] "\n" $0; raw[last] = raw[last] $0 "\n"; next }
{
    in_stanza = 1
    key = $0; sub(/:.*/, "", key)
    value = trim(substr($0, index($0, ":") + 1))
    field[tolower(key)] = value
    if (!(key in raw)) keys[++nkeys] = key
    raw[key] = $0 "\n"
    last = key
}

END {
    flush()
    added = 0
    for (i = 1; i <= stanzas; i++) {
        u = split(st_uris[i], uris, /[ \t\n]+/)
        s = split(st_suites[i], suites, /[ \t\n]+/)
        missing = ""
        for (j = 1; j <= s; j++) {
            need = 0
            for (k = 1; k <= u; k++) if (!((norm(uris[k]) " " suites[j]) in covered)) need = 1
            if (need) { missing = missing " " suites[j]; added++ }
            for (k = 1; k <= u; k++) covered[norm(uris[k]) " " suites[j]] = 1
        }
        if (missing != "")
            printf "%sTypes: deb-src\nSuites:%s\n%s", (written822++ ? "\n" : ""), missing, st_text[i] > out822
    }
    for (i = 1; i <= lines; i++) {
        key = norm(l_uri[i]) " " l_suite[i]
        if (key in covered) continue
        covered[key] = 1
        print l_text[i] > outlist
        added++
    }
    print added
}
