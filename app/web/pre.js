// Runs inside the module before the game starts: the store's folder is mounted on IndexedDB and
// read back, a scenario named in the URL is fetched, and the game's lines reach the console.
Module.citydrivePage = {
  lastError: "",
  showError(text) {
    const box = document.getElementById("message");
    const detail = Module.citydrivePage.lastError;
    box.textContent = detail && detail !== text ? text + "\n" + detail : text;
    box.hidden = false;
  },
  download(name, bytes) {
    const url = URL.createObjectURL(new Blob([bytes], { type: "image/png" }));
    const a = document.createElement("a");
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  },
};

// Copies of the store's folder into IndexedDB: one at a time, and one more when writes came in
// while a copy ran. `synced` counts the copies that completed.
Module.citydriveStore = {
  synced: 0,
  busy: false,
  again: false,
  scheduled: false,
  error: "",
  changed() {
    if (this.scheduled) return;
    this.scheduled = true;
    setTimeout(() => {
      this.scheduled = false;
      this.sync();
    }, 0);
  },
  sync() {
    if (this.busy) {
      this.again = true;
      return;
    }
    this.busy = true;
    FS.syncfs(false, (err) => {
      this.busy = false;
      if (err) {
        this.error = String(err);
        console.error("citydrive: the store could not be kept in this browser's storage: " + err);
      } else {
        this.synced++;
      }
      if (this.again) {
        this.again = false;
        this.sync();
      }
    });
  },
};

Module.print = (line) => {
  console.log(line);
  if (/^\d+ passed, \d+ failed/.test(line)) document.title = line;
};
Module.printErr = (line) => {
  console.error(line);
  if (line.startsWith("citydrive:")) Module.citydrivePage.lastError = line;
};

Module.preRun = Module.preRun || [];
Module.preRun.push(() => {
  // The game sizes itself by the device's memory, which a page learns from the browser (in whole
  // gigabytes, where it tells at all; a phone that runs WebGL 2 has a few).
  const gigabytes = navigator.deviceMemory || 4;
  FS.writeFile("/proc/meminfo", "MemTotal: " + Math.round(gigabytes * 1024 * 1024) + " kB\n");

  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("citydrive-store");
  FS.syncfs(true, (err) => {
    if (err) {
      Module.citydriveStore.error = String(err);
      Module.citydrivePage.showError(
        "This browser does not keep the game's progress (its storage can't be opened: " + err + ").");
    }
    removeRunDependency("citydrive-store");
  });

  // Files the URL names, fetched before the game starts: ?scenario=URL and &settings=URL.
  const query = new URLSearchParams(location.search);
  // (No destructuring here: emscripten's JS optimizer does not read it.)
  const wanted = { scenario: "/tmp/page.scenario", settings: "/tmp/page-settings.json" };
  for (const name of Object.keys(wanted)) {
    const file = wanted[name];
    const url = query.get(name);
    if (!url) continue;
    addRunDependency("citydrive-" + name);
    fetch(url, { cache: "no-store" })
      .then((r) => {
        if (!r.ok) throw new Error("HTTP " + r.status);
        return r.text();
      })
      .then((text) => FS.writeFile(file, text))
      .catch((e) => console.error("citydrive: can't fetch the " + name + " " + url + ": " + e.message))
      .finally(() => removeRunDependency("citydrive-" + name));
  }
});
