// What Intl.NumberFormat writes, for the language tests: each line of the
// input file is a request, "kind<TAB>tag<TAB>argument", and the output file
// gets one line per request.
//   version   the CLDR release of node's ICU: "48.0"
//   resolve   the tag's locale and numbering system, or "error"
//   integer   the argument, a decimal integer, as a BigInt
//   fixedN    the argument, a double, with N decimals (rounding half away
//             from zero, Intl's default)
//   shortest  the argument, a double, with up to 20 decimals
"use strict";
const fs = require("fs");
const [input, output] = process.argv.slice(2);

const formats = new Map();
function formatter(tag, kind) {
  const key = kind + "\t" + tag;
  let format = formats.get(key);
  if (format === undefined) {
    let options = {};
    if (kind.startsWith("fixed")) {
      const decimals = Number(kind.slice(5));
      options = { minimumFractionDigits: decimals, maximumFractionDigits: decimals };
    } else if (kind === "shortest") {
      options = { maximumFractionDigits: 20 };
    }
    format = new Intl.NumberFormat(tag, options);
    formats.set(key, format);
  }
  return format;
}

const lines = [];
for (const line of fs.readFileSync(input, "utf8").split("\n")) {
  if (line === "") continue;
  const [kind, tag, argument] = line.split("\t");
  if (kind === "version") {
    lines.push(process.versions.cldr);
  } else if (kind === "resolve") {
    try {
      const options = new Intl.NumberFormat(tag).resolvedOptions();
      lines.push(options.locale + "\t" + options.numberingSystem);
    } catch (e) {
      lines.push("error");
    }
  } else if (kind === "integer") {
    lines.push(formatter(tag, kind).format(BigInt(argument)));
  } else {
    lines.push(formatter(tag, kind).format(Number(argument)));
  }
}
fs.writeFileSync(output, lines.join("\n") + "\n");
