// A small static server for the page: `node serve.js FOLDER [--port N] [--host ADDRESS]
// [--mount /PREFIX/=FOLDER]...`. Port 0 takes a free one. Prints "serving http://HOST:PORT/" once
// it listens. Only GET and HEAD, only files under the folders given.
"use strict";
const fs = require("fs");
const http = require("http");
const path = require("path");

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".webmanifest": "application/manifest+json", ".png": "image/png",
  ".json": "application/json", ".scenario": "text/plain; charset=utf-8", ".txt": "text/plain; charset=utf-8",
};

function serve(root, { port = 0, host = "127.0.0.1", mounts = {} } = {}) {
  const folders = Object.entries(mounts).map(([prefix, dir]) => [prefix, path.resolve(dir)]);
  folders.push(["/", path.resolve(root)]);
  const server = http.createServer((req, res) => {
    if (req.method !== "GET" && req.method !== "HEAD") {
      res.writeHead(405).end();
      return;
    }
    let url;
    try {
      url = decodeURIComponent(new URL(req.url, "http://page").pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (url === "/") url = "/citydrive.html";
    const [prefix, dir] = folders.find(([p]) => url.startsWith(p));
    const file = path.join(dir, url.slice(prefix.length));
    if (!file.startsWith(dir + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        res.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
        return;
      }
      res.writeHead(200, {
        "Content-Type": types[path.extname(file)] || "application/octet-stream",
        "Content-Length": st.size,
        "Cache-Control": "no-cache",
      });
      if (req.method === "HEAD") res.end();
      else fs.createReadStream(file).pipe(res);
    });
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const args = process.argv.slice(2);
  const options = { mounts: {} };
  let root = null;
  for (let i = 0; i < args.length; i++) {
    if (args[i] === "--port") options.port = Number(args[++i]);
    else if (args[i] === "--host") options.host = args[++i];
    else if (args[i] === "--mount") {
      const [prefix, dir] = args[++i].split("=");
      options.mounts[prefix] = dir;
    } else root = args[i];
  }
  if (!root || !fs.existsSync(path.join(root, "citydrive.html"))) {
    console.error("serve.js: no citydrive.html in " + root + " (build it: cmake --preset web && cmake --build --preset web)");
    process.exit(2);
  }
  serve(root, options).then((server) => {
    const { port } = server.address();
    console.log(`serving http://${options.host || "127.0.0.1"}:${port}/`);
  }, (err) => {
    console.error("serve.js: " + err.message);
    process.exit(2);
  });
}
