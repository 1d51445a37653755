/*
 * Holds desktop entries as Debian's packages and flatpaks ship them, cut down to the keys that
 * matter, and turns one into a DesktopEntry without touching the disk. A test can either write an
 * entry's text under its file name and scan the folder, or pass it to entry_of, which parses the
 * text and fills the fields itself. Several entries run the same program or share a name, so that
 * tests can check what tells them apart. Tests compare names, ids, icons and types with these
 * texts, so an edit here can change what they expect.
 */
#include "detect/debian_entries.h"

#include <optional>
#include <utility>

namespace vorlen::testing {
namespace shipped {

// The action group repeats Name and Exec with other values. Only the keys under [Desktop Entry]
// describe the program; read on past the next header, and Mousepad could be taken for "Mousepad
// Preferences".
const ShippedEntry mousepad = {"org.xfce.mousepad.desktop",
                               "[Desktop Entry]\n"
                               "Name=Mousepad\n"
                               "Exec=mousepad %U\n"
                               "Type=Application\n"
                               "MimeType=text/plain;\n"
                               "\n"
                               "[Desktop Action preferences]\n"
                               "Name=Mousepad Preferences\n"
                               "Exec=mousepad --preferences\n"};

// Runs the same program as the editor's entry but declares no type and has no field code for
// files. The program's name alone would not tell the two apart.
const ShippedEntry mousepad_settings = {"org.xfce.mousepad-settings.desktop",
                                        "[Desktop Entry]\n"
                                        "Name=Text Editor Settings\n"
                                        "Exec=mousepad --preferences\n"
                                        "Type=Application\n"};

// inode/directory is the file manager's main type, so this one declaration is enough for Thunar to
// serve that category.
const ShippedEntry thunar = {"thunar.desktop",
                             "[Desktop Entry]\n"
                             "Name=Thunar File Manager\n"
                             "Exec=thunar %U\n"
                             "Type=Application\n"
                             "MimeType=inode/directory;\n"
                             "\n"
                             "[Desktop Action open-computer]\n"
                             "Name=Computer\n"
                             "Exec=thunar computer:///\n"};

// Takes files through %F and runs thunar, yet declares no type: a field code in Exec does not make
// an entry a file manager.
const ShippedEntry thunar_bulk_rename = {"thunar-bulk-rename.desktop",
                                         "[Desktop Entry]\n"
                                         "Name=Bulk Rename\n"
                                         "Exec=thunar --bulk-rename %F\n"
                                         "Type=Application\n"};

// The program here is thunar-settings, a name that merely begins with thunar. Comparing programs
// by prefix would mix it up with the file manager.
const ShippedEntry thunar_settings = {"thunar-settings.desktop",
                                      "[Desktop Entry]\n"
                                      "Name=File Manager Settings\n"
                                      "Exec=thunar-settings\n"
                                      "Type=Application\n"};

// Has no Categories line, unlike xterm below, so nothing in this text marks the program as a
// terminal emulator.
const ShippedEntry xfce4_terminal = {"xfce4-terminal.desktop",
                                     "[Desktop Entry]\n"
                                     "Name=Xfce Terminal\n"
                                     "Exec=xfce4-terminal\n"
                                     "Type=Application\n"
                                     "\n"
                                     "[Desktop Action preferences]\n"
                                     "Name=Terminal Preferences\n"
                                     "Exec=xfce4-terminal --preferences\n"};

// Differs from the terminal's own entry by the --preferences argument while the program is the
// same, so a choice between them has to look beyond the program.
const ShippedEntry xfce4_terminal_settings = {"xfce4-terminal-settings.desktop",
                                              "[Desktop Entry]\n"
                                              "Name=Xfce Terminal Settings\n"
                                              "Exec=xfce4-terminal --preferences\n"
                                              "Type=Application\n"};

// The types Debian's VLC declares; its flatpak declares the same.
#define VLC_MIME_TYPES \
    "MimeType=application/ogg;application/x-ogg;audio/ogg;audio/vorbis;audio/x-vorbis;" \
    "audio/x-vorbis+ogg;video/ogg;video/x-ogm;video/x-ogm+ogg;video/x-theora+ogg;" \
    "video/x-theora;audio/x-speex;audio/opus;application/x-flac;audio/flac;audio/x-flac;" \
    "audio/x-ms-asf;audio/x-ms-asx;audio/x-ms-wax;audio/x-ms-wma;video/x-ms-asf;" \
    "video/x-ms-asf-plugin;video/x-ms-asx;video/x-ms-wm;video/x-ms-wmv;video/x-ms-wmx;" \
    "video/x-ms-wvx;video/x-msvideo;audio/x-pn-windows-acm;video/divx;video/msvideo;" \
    "video/vnd.divx;video/avi;video/x-avi;application/vnd.rn-realmedia;" \
    "application/vnd.rn-realmedia-vbr;audio/vnd.rn-realaudio;audio/x-pn-realaudio;" \
    "audio/x-pn-realaudio-plugin;audio/x-real-audio;audio/x-realaudio;video/vnd.rn-realvideo;" \
    "audio/mpeg;audio/mpg;audio/mp1;audio/mp2;audio/mp3;audio/x-mp1;audio/x-mp2;audio/x-mp3;" \
    "audio/x-mpeg;audio/x-mpg;video/mp2t;video/mpeg;video/mpeg-system;video/x-mpeg;" \
    "video/x-mpeg2;video/x-mpeg-system;application/mpeg4-iod;application/mpeg4-muxcodetable;" \
    "application/x-extension-m4a;application/x-extension-mp4;audio/aac;audio/m4a;audio/mp4;" \
    "audio/x-m4a;audio/x-aac;video/mp4;video/mp4v-es;video/x-m4v;" \
    "application/x-quicktime-media-link;application/x-quicktimeplayer;video/quicktime;" \
    "application/x-matroska;audio/x-matroska;video/x-matroska;video/webm;audio/webm;" \
    "audio/3gpp;audio/3gpp2;audio/AMR;audio/AMR-WB;video/3gp;video/3gpp;video/3gpp2;" \
    "x-scheme-handler/mms;x-scheme-handler/mmsh;x-scheme-handler/rtsp;x-scheme-handler/rtp;" \
    "x-scheme-handler/rtmp;x-scheme-handler/icy;x-scheme-handler/icyx;application/x-cd-image;" \
    "x-content/audio-player;application/ram;application/xspf+xml;audio/mpegurl;" \
    "audio/x-mpegurl;audio/scpls;audio/x-scpls;text/google-video-pointer;" \
    "text/x-google-video-pointer;video/vnd.mpegurl;application/vnd.apple.mpegurl;" \
    "application/vnd.ms-asf;application/vnd.ms-wpl;application/sdp;audio/dv;video/dv;" \
    "audio/x-aiff;audio/x-pn-aiff;video/x-anim;video/x-nsv;video/fli;video/flv;video/x-flc;" \
    "video/x-fli;video/x-flv;audio/wav;audio/x-pn-au;audio/x-pn-wav;audio/x-wav;" \
    "audio/x-adpcm;audio/ac3;audio/eac3;audio/vnd.dts;audio/vnd.dts.hd;" \
    "audio/vnd.dolby.heaac.1;audio/vnd.dolby.heaac.2;audio/vnd.dolby.mlp;audio/basic;" \
    "audio/midi;audio/x-ape;audio/x-gsm;audio/x-musepack;audio/x-tta;audio/x-wavpack;" \
    "audio/x-shorten;application/x-shockwave-flash;application/x-flash-video;misc/ultravox;" \
    "image/vnd.rn-realpix;audio/x-it;audio/x-mod;audio/x-s3m;audio/x-xm;application/mxf;\n"

// The type list is a macro because adjacent string literals are joined at compile time, which a
// named constant would not allow. It brings its own MimeType= and closing newline, so the line
// before it has to end with one. The list has audio/mpeg and video/mp4, the main types of both
// player categories.
const ShippedEntry vlc = {
    "vlc.desktop",
    "[Desktop Entry]\n"
    "Name=VLC media player\n"
    "Exec=/usr/bin/vlc --started-from-file %U\n"
    "TryExec=/usr/bin/vlc\n"
    "Type=Application\n"
    VLC_MIME_TYPES};

// A second entry of the same program, hidden from menus by NoDisplay and declaring a disc type
// alone. The type has no semicolon after it, so the last item of a list has to count without one,
// and %f stands inside a word here instead of by itself.
const ShippedEntry vlc_openbd = {"vlc-openbd.desktop",
                                 "[Desktop Entry]\n"
                                 "Name=VLC media player (Blu-ray)\n"
                                 "NoDisplay=true\n"
                                 "Exec=/usr/bin/vlc --started-from-file bluray://%f\n"
                                 "Type=Application\n"
                                 "MimeType=x-content/video-bluray\n"};

// The first word of Exec is flatpak, and the real program is in --command, here as a full path
// whose last component is vlc. The @@u and @@ around %U belong to --file-forwarding and are not
// files. X-Flatpak starts on a line of its own only because the macro ends with a newline.
const ShippedEntry vlc_flatpak = {
    "org.videolan.VLC.desktop",
    "[Desktop Entry]\n"
    "Name=VLC media player\n"
    "Exec=/usr/bin/flatpak run --branch=stable --arch=x86_64 --command=/app/bin/vlc "
    "--file-forwarding org.videolan.VLC --started-from-file @@u %U @@\n"
    "Type=Application\n"
    VLC_MIME_TYPES
    "X-Flatpak=org.videolan.VLC\n"};

// A text/plain editor whose action group also runs gedit, so the program is the same in both
// groups and only the name and the arguments differ.
const ShippedEntry gedit = {"org.gnome.gedit.desktop",
                            "[Desktop Entry]\n"
                            "Name=gedit\n"
                            "Exec=gedit %U\n"
                            "Type=Application\n"
                            "MimeType=text/plain;application/x-zerosize;\n"
                            "\n"
                            "[Desktop Action new-window]\n"
                            "Name=New Window\n"
                            "Exec=gedit --new-window\n"};

// Exec and MimeType stand before Name here, as the order of keys within a group is free. The name
// is generic, so the program or the desktop id has to identify the editor.
const ShippedEntry gnome_text_editor = {"org.gnome.TextEditor.desktop",
                                        "[Desktop Entry]\n"
                                        "Exec=gnome-text-editor %U\n"
                                        "MimeType=text/plain;\n"
                                        "Name=Text Editor\n"
                                        "Type=Application\n"};

// Shares the name "Image Viewer" with eog below, so the two can be told apart by program and
// desktop id but not by what is shown. TryExec is a bare name, which is looked up in PATH.
const ShippedEntry loupe = {
    "org.gnome.Loupe.desktop",
    "[Desktop Entry]\n"
    "Name=Image Viewer\n"
    "Exec=loupe %U\n"
    "TryExec=loupe\n"
    "Type=Application\n"
    "MimeType=image/jpeg;image/png;image/gif;image/webp;image/tiff;image/x-tga;"
    "image/vnd-ms.dds;image/x-dds;image/bmp;image/vnd.microsoft.icon;image/vnd.radiance;"
    "image/x-exr;image/x-portable-bitmap;image/x-portable-graymap;image/x-portable-pixmap;"
    "image/x-portable-anymap;image/x-qoi;image/svg+xml;image/svg+xml-compressed;image/avif;"
    "image/heic;image/jxl;\n"};

// Lists image/x-png beside image/png; the second is the image viewer's main type and the one that
// counts without an alias table.
const ShippedEntry eog = {
    "org.gnome.eog.desktop",
    "[Desktop Entry]\n"
    "Name=Image Viewer\n"
    "TryExec=eog\n"
    "Exec=eog %U\n"
    "Type=Application\n"
    "MimeType=image/bmp;image/gif;image/jpeg;image/jpg;image/pjpeg;image/png;image/tiff;"
    "image/webp;image/x-bmp;image/x-gray;image/x-icb;image/x-ico;image/x-png;"
    "image/x-portable-anymap;image/x-portable-bitmap;image/x-portable-graymap;"
    "image/x-portable-pixmap;image/x-xbitmap;image/x-xpixmap;image/x-pcx;image/svg+xml;"
    "image/svg+xml-compressed;image/vnd.wap.wbmp;image/x-icns;\n"};

// The folder and the program have the same name, and the id comes from the last component. The
// entry declares https and image/png, so it serves the browser and the image viewer, but it has no
// application/pdf. It has no Icon key either, which gives an empty icon.
const ShippedEntry firefox_esr = {
    "firefox-esr.desktop",
    "[Desktop Entry]\n"
    "Name=Firefox ESR\n"
    "Exec=/usr/lib/firefox-esr/firefox-esr %u\n"
    "Type=Application\n"
    "MimeType=text/html;text/xml;application/xhtml+xml;application/xml;"
    "application/vnd.mozilla.xul+xml;application/rss+xml;application/rdf+xml;image/gif;"
    "image/jpeg;image/png;x-scheme-handler/http;x-scheme-handler/https;\n"};

// Declares neither types nor Categories, so its text does not say what kind of program it is.
const ShippedEntry kitty = {"kitty.desktop",
                            "[Desktop Entry]\n"
                            "Type=Application\n"
                            "Name=kitty\n"
                            "TryExec=kitty\n"
                            "Exec=kitty\n"};

// The translated names come before the plain Name, so the reader cannot rely on their order. They
// are all alike, and entry_of therefore leaves name_pt and name_en unset. The action group has
// translated names too, which must not replace those of the program.
const ShippedEntry gthumb = {
    "org.gnome.gThumb.desktop",
    "[Desktop Entry]\n"
    "Name[en_GB]=gThumb\n"
    "Name[pt]=gThumb\n"
    "Name[pt_BR]=gThumb\n"
    "Name=gThumb\n"
    "Categories=GNOME;GTK;Graphics;Viewer;RasterGraphics;2DGraphics;Photography;\n"
    "Exec=gthumb %U\n"
    "Icon=org.gnome.gThumb\n"
    "MimeType=image/bmp;image/jpeg;image/gif;image/png;image/tiff;image/x-bmp;image/x-ico;"
    "image/x-png;image/x-pcx;image/x-tga;image/xpm;image/svg+xml;image/webp;image/jxl;\n"
    "Terminal=false\n"
    "Type=Application\n"
    "\n"
    "[Desktop Action new-window]\n"
    "Name[pt]=Nova janela\n"
    "Name[pt_BR]=Nova janela\n"
    "Name=New Window\n"
    "Exec=gthumb --new-window\n"};

// Has the program and the icon of gThumb itself, but only x-content types. Without image/png it
// serves no category, so it cannot take the place of gThumb's own entry.
const ShippedEntry gthumb_import = {"org.gnome.gThumb.Import.desktop",
                                    "[Desktop Entry]\n"
                                    "Name[pt]=Importar com o gThumb\n"
                                    "Name[pt_BR]=Importar com gThumb\n"
                                    "Name=Import with gThumb\n"
                                    "Exec=gthumb --import-photos %U\n"
                                    "Icon=org.gnome.gThumb\n"
                                    "MimeType=x-content/image-dcf;x-content/image-picturecd;\n"
                                    "NoDisplay=true\n"
                                    "Terminal=false\n"
                                    "Type=Application\n"};

const ShippedEntry atril = {
    "atril.desktop",
    "[Desktop Entry]\n"
    "Name[en_GB]=Atril Document Viewer\n"
    "Name[pt]=Visualizador de Documentos Atril\n"
    "Name[pt_BR]=Visualizador de Documentos Atril\n"
    "Name=Atril Document Viewer\n"
    "TryExec=atril\n"
    "Exec=atril %U\n"
    "Terminal=false\n"
    "Type=Application\n"
    "Icon=atril\n"
    "Categories=GTK;Office;Viewer;\n"
    "MimeType=application/pdf;application/x-bzpdf;application/x-gzpdf;application/x-xzpdf;"
    "application/postscript;image/vnd.djvu;image/tiff;application/x-cbz;image/*;"
    "application/epub+zip;\n"};

// Has no Terminal key, which reads as false: KWrite is a text editor and not a terminal editor.
const ShippedEntry kwrite = {"org.kde.kwrite.desktop",
                             "[Desktop Entry]\n"
                             "Name=KWrite\n"
                             "Name[en_GB]=KWrite\n"
                             "Name[pt]=KWrite\n"
                             "Name[pt_BR]=KWrite\n"
                             "MimeType=text/plain;\n"
                             "Exec=kwrite %U\n"
                             "Icon=kwrite\n"
                             "Type=Application\n"
                             "Categories=Qt;KDE;Utility;TextEditor;\n"};

// Has Name[pt] but no Name[pt_BR], so it shows the fallback from one Portuguese to the other. The
// types include video/mp4 and audio/mpeg, which puts one entry into two categories.
const ShippedEntry haruna = {
    "org.kde.haruna.desktop",
    "[Desktop Entry]\n"
    "Name=Haruna Media Player\n"
    "Name[en_GB]=Haruna Media Player\n"
    "Name[pt]=Leitor Multim\u00E9dia Haruna\n"
    "Exec=haruna %u\n"
    "Icon=haruna\n"
    "Type=Application\n"
    "Categories=Qt;KDE;AudioVideo;Player;Video;TV;\n"
    "MimeType=application/ogg;audio/aac;audio/m4a;audio/mp3;audio/x-mp3;audio/mpeg;audio/ogg;"
    "video/mpeg;video/mp4;video/x-matroska;video/webm;audio/flac;\n"
    "Terminal=false\n"};

// Declares no types; TerminalEmulator in Categories is what marks it as a terminal. Terminal=false
// says something else, namely that the program does not need a terminal to run in. The file name
// has a debian- prefix that the program lacks, so the desktop id and the program id differ.
const ShippedEntry xterm = {"debian-xterm.desktop",
                            "[Desktop Entry]\n"
                            "Name=XTerm\n"
                            "Exec=xterm\n"
                            "Terminal=false\n"
                            "Type=Application\n"
                            "Icon=mini.xterm\n"
                            "Categories=System;TerminalEmulator;\n"};

// The same as xterm but for file, name and program. The shared icon must not make the two one
// option.
const ShippedEntry uxterm = {"debian-uxterm.desktop",
                             "[Desktop Entry]\n"
                             "Name=UXTerm\n"
                             "Exec=uxterm\n"
                             "Terminal=false\n"
                             "Type=Application\n"
                             "Icon=mini.xterm\n"
                             "Categories=System;TerminalEmulator;\n"};

// The desktop id, the icon and the flatpak id all say com.brave.Browser, while the program id is
// brave, from --command. The types hold the main types of the browser, the image viewer and the
// PDF viewer.
const ShippedEntry brave_flatpak = {
    "com.brave.Browser.desktop",
    "[Desktop Entry]\n"
    "Version=1.0\n"
    "Name=Brave Web Browser\n"
    "Exec=/usr/bin/flatpak run --branch=stable --arch=x86_64 --command=brave --file-forwarding "
    "com.brave.Browser @@u %U @@\n"
    "Terminal=false\n"
    "Icon=com.brave.Browser\n"
    "Type=Application\n"
    "Categories=Network;WebBrowser;\n"
    "MimeType=application/pdf;application/xhtml+xml;image/gif;image/jpeg;image/png;image/webp;"
    "text/html;text/xml;x-scheme-handler/http;x-scheme-handler/https;\n"
    "X-Flatpak=com.brave.Browser\n"};

}  // namespace shipped

// Builds the entry from the text alone. It looks at neither TryExec nor NoDisplay, so the result
// says nothing about whether the program is installed or shown in menus; tests of that go through
// a scan of real files.
DesktopEntry entry_of(const ShippedEntry& shipped) {
    const ParsedDesktopFile parsed = parse_desktop_file(shipped.text);
    DesktopEntry entry;
    entry.desktop_id = std::string(shipped.file);
    // A text without a Name shows its desktop id instead, so that id has to be set first.
    entry.name = parsed.name ? EntryText(*parsed.name) : entry.desktop_id;
    // Without an Exec line, program and opens_files keep the defaults of DesktopEntry.
    if (parsed.exec) {
        entry.program = exec_program(*parsed.exec);
        entry.opens_files = exec_opens_files(*parsed.exec);
    }
    // No MimeType line becomes an empty list, as for XTerm, which then serves a category by other
    // marks or not at all.
    entry.mime_types = parsed.mime_types.value_or("");
    entry.icon = parsed.icon;
    // Each pair joins the address of a field with its language, so one loop body fills both fields
    // in place.
    for (const auto& [field, lang] :
         {std::pair{&entry.name_pt, Lang::portuguese}, std::pair{&entry.name_en, Lang::english}}) {
        const std::optional<std::string_view> shown = shown_name(parsed, lang);
        if (shown && *shown != entry.name) *field = std::string(*shown);
    }
    // Two flags that are easily confused: the first says that the program is a terminal, as XTerm
    // is, and the second that it has to run inside one, as vim does.
    entry.terminal_emulator = parsed.terminal_emulator;
    entry.terminal = parsed.terminal;
    return entry;
}

}  // namespace vorlen::testing
