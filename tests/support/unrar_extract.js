// Extracts RAR archives with node-unrar-js (an independent extractor, run as
// a black box). JOBS_FILE has one job per line: "ARCHIVE<TAB>OUT_DIR<TAB>PASSWORD"
// (the password may be empty). Member k of an archive goes to OUT_DIR/k, and
// OUT_DIR/manifest.txt lists "k<TAB>name" per member.
// Usage: node unrar_extract.js MODULE_DIR JOBS_FILE
const fs = require("fs");
const path = require("path");

async function extractOne(unrar, archive, outDir, password) {
  const data = Uint8Array.from(fs.readFileSync(archive)).buffer;
  const options = { data };
  if (password) options.password = password;
  const extractor = await unrar.createExtractorFromData(options);
  const extracted = extractor.extract({});
  const lines = [];
  let k = 0;
  for (const file of extracted.files) {
    if (file.fileHeader.flags.directory) continue;
    fs.writeFileSync(path.join(outDir, String(k)), file.extraction || new Uint8Array(0));
    lines.push(k + "\t" + file.fileHeader.name);
    ++k;
  }
  fs.writeFileSync(path.join(outDir, "manifest.txt"), lines.join("\n") + (lines.length ? "\n" : ""));
}

async function main() {
  const [moduleDir, jobsFile] = process.argv.slice(2);
  const unrar = require(path.join(moduleDir, "node_modules", "node-unrar-js"));
  let failed = 0;
  for (const line of fs.readFileSync(jobsFile, "utf8").split("\n")) {
    if (!line) continue;
    const [archive, outDir, password] = line.split("\t");
    try {
      fs.mkdirSync(outDir, { recursive: true });
      await extractOne(unrar, archive, outDir, password);
    } catch (e) {
      console.error(archive + ": extraction failed: " + (e.reason || "") + " " + (e.file || "") + " " + e.message);
      ++failed;
    }
  }
  process.exit(failed ? 1 : 0);
}

main();
