// Adds the plug-in's entry to the Download Manager's context menu.
function registerMenu(menu) {
    menu.addEntry("Send to sample folder", function (download) {
        download.moveTo(download.folder + "/sample");
    });
}
