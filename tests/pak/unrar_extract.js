// Extracts every member of a RAR archive with node-unrar-js (an independent
// extractor, run as a black box) into a folder: member k goes to file k, and
// "manifest.txt" lists "k<TAB>name" per line. The password, if any, comes
// from the environment variable PAK_TEST_PASSWORD.
// Usage: node unrar_extract.js MODULE_DIR ARCHIVE OUT_DIR
const fs = require("fs");
const path = require("path");

async function main() {
  const [moduleDir, archive, outDir] = process.argv.slice(2);
  const unrar = require(path.join(moduleDir, "node_modules", "node-unrar-js"));
  const data = Uint8Array.from(fs.readFileSync(archive)).buffer;
  const options = { data };
  if (process.env.PAK_TEST_PASSWORD) options.password = process.env.PAK_TEST_PASSWORD;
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

main().catch((e) => {
  console.error("extraction failed: " + (e.reason || "") + " " + (e.file || "") + " " + e.message);
  process.exit(1);
});
