# Turns the translators' guide from Markdown into plain text for Notepad: headings underlined,
# paragraphs and list items wrapped to fit a window, code blocks indented, tables as aligned
# columns where they fit and as one block per row where they do not, and no markup left.
# Run with LC_ALL=C: lengths are counted in letters by skipping UTF-8 continuation bytes.
BEGIN { width = 78; code = 0; rows = 0; block = ""; first = ""; rest = "" }

function letters(s,    t) { t = s; gsub(/[\200-\277]/, "", t); return length(t) }

function repeat(c, n,    s) { s = ""; while (n-- > 0) s = s c; return s }

function inline(s,    link, text, target, cut) {
    while (match(s, /\[[^]]*\]\([^)]*\)/)) {
        link = substr(s, RSTART, RLENGTH)
        cut = index(link, "](")
        text = substr(link, 2, cut - 2)
        target = substr(link, cut + 2, length(link) - cut - 2)
        # A link to another page of the source says nothing in a text file on its own.
        if (target ~ /^https?:/) text = text " (" target ")"
        s = substr(s, 1, RSTART - 1) text substr(s, RSTART + RLENGTH)
    }
    gsub(/\*\*/, "", s)
    gsub(/`/, "", s)
    return s
}

# Prints text wrapped at width, its first line after lead and the others after indent.
function wrap(text, lead, indent,    words, n, i, line) {
    n = split(text, words, / +/)
    line = lead
    for (i = 1; i <= n; i++) {
        if (words[i] == "") continue
        if (line != lead && line != indent && letters(line " " words[i]) > width) {
            print line
            line = indent words[i]
        } else if (line == lead || line == indent) {
            line = line words[i]
        } else {
            line = line " " words[i]
        }
    }
    if (line != lead) print line
}

function flush() {
    if (block != "") wrap(inline(block), first, rest)
    block = ""
}

function cells(line, out,    n, i) {
    sub(/^ *\|/, "", line)
    sub(/\| *$/, "", line)
    n = split(line, out, /\|/)
    for (i = 1; i <= n; i++) {
        gsub(/^ +| +$/, "", out[i])
        out[i] = inline(out[i])
    }
    return n
}

function table(    r, c, n, total, row, wide, line) {
    n = cells(tableRow[1], head)
    for (c = 1; c <= n; c++) wide[c] = letters(head[c])
    for (r = 3; r <= rows; r++) {
        cells(tableRow[r], row)
        for (c = 1; c <= n; c++) if (letters(row[c]) > wide[c]) wide[c] = letters(row[c])
    }
    total = 0
    for (c = 1; c <= n; c++) total += wide[c] + 2
    if (total - 2 <= width) {
        for (r = 1; r <= rows; r++) {
            if (r == 2) {
                line = ""
                for (c = 1; c <= n; c++) line = line repeat("-", wide[c]) (c < n ? "  " : "")
                print line
                continue
            }
            cells(tableRow[r], row)
            line = ""
            for (c = 1; c <= n; c++)
                line = line row[c] (c < n ? repeat(" ", wide[c] - letters(row[c]) + 2) : "")
            print line
        }
    } else {
        for (r = 3; r <= rows; r++) {
            cells(tableRow[r], row)
            if (r > 3) print ""
            print row[1]
            for (c = 2; c <= n; c++) wrap(head[c] ": " row[c], "    ", "      ")
        }
    }
    rows = 0
}

code && /^```/ { code = 0; next }
code {
    # A code line too long for the window goes on, further indented, on the next.
    line = $0
    lead = "    "
    while (letters(line) > width - letters(lead)) {
        cut = width - letters(lead)
        while (cut > 20 && substr(line, cut, 1) != " ") cut--
        print lead substr(line, 1, cut - 1)
        line = substr(line, cut + 1)
        lead = "        "
    }
    print lead line
    next
}
/^\|/ { flush(); tableRow[++rows] = $0; next }
rows > 0 { table() }
/^```/ { flush(); code = 1; next }
/^#+ / {
    flush()
    level = index($0, " ") - 1
    title = inline(substr($0, level + 2))
    print title
    print repeat(level == 1 ? "=" : "-", letters(title))
    next
}
/^ *$/ { flush(); print ""; next }
/^- |^[0-9]+\. / {
    flush()
    marker = substr($0, 1, index($0, " "))
    first = marker
    rest = repeat(" ", length(marker))
    block = substr($0, length(marker) + 1)
    next
}
/^ +/ && block != "" { line = $0; sub(/^ +/, "", line); block = block " " line; next }
{
    if (block == "") { first = ""; rest = "" }
    block = block (block == "" ? "" : " ") $0
}
END { flush(); if (rows > 0) table() }
