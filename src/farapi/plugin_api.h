// Our declarations of the part of the host's (Far Manager 3) plug-in interface that
// Tarvine and the stand-in host use. Unused service slots are kept as opaque pointers
// so that the tables have the host's layout; the sizes are checked for the 64-bit
// target below.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/native_types.h"

namespace far {

// ---- Versions and identity -------------------------------------------------------

enum VERSION_STAGE : int { VS_RELEASE = 0, VS_ALPHA = 1, VS_BETA = 2, VS_RC = 3 };

// Four DWORDs and a 4-byte stage enum with no padding; the assertion at the end pins this at 20
// bytes, which holds only while DWORD is 4 bytes wide.
struct VersionInfo {
    DWORD Major;
    DWORD Minor;
    DWORD Revision;
    DWORD Build;
    VERSION_STAGE Stage;
};

// Layout: StructSize at 0, the two 20-byte VersionInfo at 8 and 28, the GUID at 48, the three text
// pointers at 64, 72 and 80, which gives the asserted 88 bytes.
struct GlobalInfo {
    std::size_t StructSize;
    VersionInfo MinFarVersion;
    VersionInfo Version;
    GUID Guid;
    const wchar_t* Title;
    const wchar_t* Description;
    const wchar_t* Author;
};

using PLUGIN_FLAGS = std::uint64_t;
constexpr PLUGIN_FLAGS PF_NONE = 0;
// A single bit; PLUGIN_FLAGS values are combined with bitwise OR into the 64-bit Flags of
// PluginInfo.
constexpr PLUGIN_FLAGS PF_PRELOAD = 0x1;

// Guids and Strings are arrays read in parallel up to Count; at 24 bytes each, the three copies
// inside PluginInfo take 72 of its 96 bytes.
struct PluginMenuItem {
    const GUID* Guids;
    const wchar_t* const* Strings;
    std::size_t Count;
};

// Filled by a plug-in's GetPluginInfoW entry; 8 bytes of StructSize, 8 of Flags, three 24-byte
// menus and the prefix pointer add up to the asserted 96.
struct PluginInfo {
    std::size_t StructSize;
    PLUGIN_FLAGS Flags;
    PluginMenuItem DiskMenu;
    PluginMenuItem PluginMenu;
    PluginMenuItem PluginConfig;
    const wchar_t* CommandPrefix;
};

// Arguments of OpenW, ConfigureW and ExitFARW: the plug-in ignores their contents.
enum OPENFROM : int { OPEN_PLUGINSMENU = 1 };

struct OpenInfo {
    std::size_t StructSize;
    OPENFROM OpenFrom;
    const GUID* Guid;
    std::intptr_t Data;
};

struct ConfigureInfo {
    std::size_t StructSize;
    const GUID* Guid;
};

struct ExitInfo {
    std::size_t StructSize;
};

// ---- Messages ----------------------------------------------------------------------

using FARMESSAGEFLAGS = std::uint64_t;
constexpr FARMESSAGEFLAGS FMSG_NONE = 0;
// The low bits are independent flags combined with OR; the button set is a separate field,
// described at FMSG_MB_MASK.
constexpr FARMESSAGEFLAGS FMSG_WARNING = 0x00000001;
constexpr FARMESSAGEFLAGS FMSG_ERRORTYPE = 0x00000002;
constexpr FARMESSAGEFLAGS FMSG_KEEPBACKGROUND = 0x00000004;
constexpr FARMESSAGEFLAGS FMSG_LEFTALIGN = 0x00000008;
constexpr FARMESSAGEFLAGS FMSG_ALLINONE = 0x00000010;
// The MB values are small numbers shifted into bits 16 to 19, not single bits, so exactly one may
// be chosen: FMSG_MB_OK | FMSG_MB_OKCANCEL gives 0x30000, which is FMSG_MB_ABORTRETRYIGNORE.
constexpr FARMESSAGEFLAGS FMSG_MB_OK = 0x00010000;
constexpr FARMESSAGEFLAGS FMSG_MB_OKCANCEL = 0x00020000;
constexpr FARMESSAGEFLAGS FMSG_MB_ABORTRETRYIGNORE = 0x00030000;
constexpr FARMESSAGEFLAGS FMSG_MB_YESNO = 0x00040000;
constexpr FARMESSAGEFLAGS FMSG_MB_YESNOCANCEL = 0x00050000;
constexpr FARMESSAGEFLAGS FMSG_MB_RETRYCANCEL = 0x00060000;
// Isolates the button-set field; a flags value with none of these bits set matches no FMSG_MB
// constant.
constexpr FARMESSAGEFLAGS FMSG_MB_MASK = 0x000F0000;

// ---- AdvControl ----------------------------------------------------------------------

enum ADVANCED_CONTROL_COMMANDS : int {
    // Values are sparse and must equal the host's numbering, since AdvControl receives the command
    // as a raw int.
    ACTL_GETFARMANAGERVERSION = 0,
    ACTL_SYNCHRO = 20,
    ACTL_SETPROGRESSSTATE = 21,
    ACTL_SETPROGRESSVALUE = 22,
    ACTL_QUIT = 23,
    ACTL_GETFARRECT = 24,
    ACTL_PROGRESSNOTIFY = 27,
};

// Each state except TBPS_NOPROGRESS, which is zero, is a single bit.
enum TBPFLAG : int {
    TBPS_NOPROGRESS = 0x0,
    TBPS_INDETERMINATE = 0x1,
    TBPS_NORMAL = 0x2,
    TBPS_ERROR = 0x4,
    TBPS_PAUSED = 0x8,
};

// Three 8-byte fields with no padding give the asserted 24 bytes.
struct ProgressValue {
    std::size_t StructSize;
    std::uint64_t Completed;
    std::uint64_t Total;
};

// ACTL_SYNCHRO's delivery: the host calls ProcessSynchroEventW on its main thread with
// the Param2 that was passed to AdvControl.
enum SYNCHRO_EVENTS : int { SE_COMMONSYNCHRO = 0 };

// The 4-byte Event enum is followed by 4 padding bytes, so Param starts at offset 16 and the
// struct is 24 bytes.
struct ProcessSynchroEventInfo {
    std::size_t StructSize;
    SYNCHRO_EVENTS Event;
    void* Param;
};

// ---- Panels ----------------------------------------------------------------------------

enum FILE_CONTROL_COMMANDS : int { FCTL_REDRAWPANEL = 3 };

// Pseudo-handles rather than pointers: -1 and -2 cast to HANDLE name the active and passive panel
// for PanelControl and must not be dereferenced.
inline HANDLE panel_active() { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)); }
inline HANDLE panel_passive() { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-2)); }

// ---- Plug-ins --------------------------------------------------------------------------

enum FAR_PLUGINS_CONTROL_COMMANDS : int {
    PCTL_LOADPLUGIN = 0,
    PCTL_UNLOADPLUGIN = 1,
    PCTL_FORCEDLOADPLUGIN = 2,
    PCTL_FINDPLUGIN = 3,
    // companion_plugin_folder calls this twice: with a null buffer to learn the size, then with a
    // buffer of at least that size whose StructSize it has set.
    PCTL_GETPLUGININFORMATION = 4,
    PCTL_GETPLUGINS = 5,
};

enum FAR_PLUGIN_LOAD_TYPE : int { PLT_PATH = 0 };
// PFM_GUID is the mode companion_plugin_folder passes as param1 of PCTL_FINDPLUGIN, with a GUID
// pointer in param2.
enum FAR_PLUGIN_FIND_TYPE : int { PFM_GUID = 0, PFM_MODULENAME = 1 };

using FAR_PLUGIN_FLAGS = std::uint64_t;
constexpr FAR_PLUGIN_FLAGS FPF_LOADED = 0x1;

// Heads a caller-allocated buffer that may be larger than this struct; five 8-byte fields make the
// asserted 40 bytes.
struct FarGetPluginInformation {
    std::size_t StructSize;
    const wchar_t* ModuleName;
    FAR_PLUGIN_FLAGS Flags;
    PluginInfo* PInfo;
    GlobalInfo* GInfo;
};

// ---- Settings ---------------------------------------------------------------------------

enum FAR_SETTINGS_CONTROL_COMMANDS : int {
    SCTL_CREATE = 0,
    SCTL_FREE = 1,
    SCTL_SET = 2,
    SCTL_GET = 3,
    SCTL_ENUM = 4,
    SCTL_DELETE = 5,
    SCTL_CREATESUBKEY = 6,
    SCTL_OPENSUBKEY = 7,
};

// FST_UNKNOWN is zero, so a zero-filled FarSettingsItem carries no type.
enum FARSETTINGSTYPES : int {
    FST_UNKNOWN = 0,
    FST_SUBKEY = 1,
    FST_QWORD = 2,
    FST_STRING = 3,
    FST_DATA = 4,
};

enum FARSETTINGSLOCATION : int { PSL_ROAMING = 0, PSL_LOCAL = 1 };

// GUID at offset 8 and Handle at 24, after 8 bytes of StructSize: 32 bytes.
struct FarSettingsCreate {
    std::size_t StructSize;
    GUID Guid;
    HANDLE Handle;
};

// The member of Value to read follows Type: Number for FST_QWORD, String for FST_STRING, Data for
// FST_DATA. The union is 16 bytes and Type is padded to 8, so the item is the asserted 48.
struct FarSettingsItem {
    std::size_t StructSize;
    std::size_t Root;
    const wchar_t* Name;
    FARSETTINGSTYPES Type;
    union {
        std::uint64_t Number;
        const wchar_t* String;
        struct {
            std::size_t Size;
            const void* Data;
        } Data;
    } Value;
};

struct FarSettingsValue {
    std::size_t StructSize;
    std::size_t Root;
    const wchar_t* Value;
};

// ---- Dialogs ----------------------------------------------------------------------------

enum FARDIALOGITEMTYPES : int {
    DI_TEXT = 0,
    DI_VTEXT = 1,
    DI_SINGLEBOX = 2,
    DI_DOUBLEBOX = 3,
    DI_EDIT = 4,
    DI_PSWEDIT = 5,
    DI_FIXEDIT = 6,
    DI_BUTTON = 7,
    DI_CHECKBOX = 8,
    DI_RADIOBUTTON = 9,
    DI_COMBOBOX = 10,
    DI_LISTBOX = 11,
};

// Several flags share a bit; the item type decides which one it means.
using FARDIALOGITEMFLAGS = std::uint64_t;
constexpr FARDIALOGITEMFLAGS DIF_NONE = 0;
constexpr FARDIALOGITEMFLAGS DIF_GROUP = 0x0000000000000400;
constexpr FARDIALOGITEMFLAGS DIF_CENTERGROUP = 0x0000000000004000;
constexpr FARDIALOGITEMFLAGS DIF_NOBRACKETS = 0x0000000000008000;
constexpr FARDIALOGITEMFLAGS DIF_SEPARATOR = 0x0000000000010000;
constexpr FARDIALOGITEMFLAGS DIF_SEPARATOR2 = 0x0000000000020000;
// Shares bit 17 with DIF_SEPARATOR2, as DIF_BTNNOCLOSE shares bit 18 with DIF_LISTNOBOX and
// DIF_3STATE bit 23 with DIF_SELECTONENTRY; a flags value alone cannot say which name was meant.
constexpr FARDIALOGITEMFLAGS DIF_LISTNOAMPERSAND = 0x0000000000020000;
constexpr FARDIALOGITEMFLAGS DIF_LISTNOBOX = 0x0000000000040000;
constexpr FARDIALOGITEMFLAGS DIF_BTNNOCLOSE = 0x0000000000040000;
constexpr FARDIALOGITEMFLAGS DIF_DROPDOWNLIST = 0x0000000000100000;
constexpr FARDIALOGITEMFLAGS DIF_SELECTONENTRY = 0x0000000000800000;
constexpr FARDIALOGITEMFLAGS DIF_3STATE = 0x0000000000800000;
constexpr FARDIALOGITEMFLAGS DIF_LISTAUTOHIGHLIGHT = 0x0000000002000000;
constexpr FARDIALOGITEMFLAGS DIF_LISTNOCLOSE = 0x0000000004000000;
constexpr FARDIALOGITEMFLAGS DIF_HIDDEN = 0x0000000010000000;
constexpr FARDIALOGITEMFLAGS DIF_READONLY = 0x0000000020000000;
constexpr FARDIALOGITEMFLAGS DIF_NOFOCUS = 0x0000000040000000;
constexpr FARDIALOGITEMFLAGS DIF_DISABLE = 0x0000000080000000;
// The first flags above bit 31 (bits 32 and 33), which is why the type is 64-bit: truncating to 32
// bits would drop them.
constexpr FARDIALOGITEMFLAGS DIF_DEFAULTBUTTON = 0x0000000100000000;
constexpr FARDIALOGITEMFLAGS DIF_FOCUS = 0x0000000200000000;

using LISTITEMFLAGS = std::uint64_t;
constexpr LISTITEMFLAGS LIF_NONE = 0;
// List item flags start at bit 16 and are each a single bit, so they combine with OR.
constexpr LISTITEMFLAGS LIF_SELECTED = 0x00010000;
constexpr LISTITEMFLAGS LIF_CHECKED = 0x00020000;
constexpr LISTITEMFLAGS LIF_SEPARATOR = 0x00040000;
constexpr LISTITEMFLAGS LIF_DISABLE = 0x00080000;
constexpr LISTITEMFLAGS LIF_GRAYED = 0x00100000;
constexpr LISTITEMFLAGS LIF_HIDDEN = 0x00200000;

// Flags, Text and two reserved words: 8 + 8 + 16 = 32 bytes, the size embedded whole in
// FarListGetItem and FarListUpdate.
struct FarListItem {
    LISTITEMFLAGS Flags;
    const wchar_t* Text;
    std::intptr_t Reserved[2];
};

// Items points to ItemsNumber consecutive FarListItem entries.
struct FarList {
    std::size_t StructSize;
    std::size_t ItemsNumber;
    FarListItem* Items;
};

struct FarListPos {
    std::size_t StructSize;
    std::intptr_t SelectPos;
    std::intptr_t TopPos;
};

// ItemIndex followed by a whole FarListItem by value: 8 + 8 + 32 = 48 bytes; FarListUpdate has the
// same shape.
struct FarListGetItem {
    std::size_t StructSize;
    std::intptr_t ItemIndex;
    FarListItem Item;
};

struct FarListUpdate {
    std::size_t StructSize;
    std::intptr_t Index;
    FarListItem Item;
};

// Layout: 4-byte Type padded to 8, four coordinates to 40, the one-slot union to 48, six 8-byte
// fields to 96, then two reserved words, reaching the asserted 112.
struct FarDialogItem {
    FARDIALOGITEMTYPES Type;
    std::intptr_t X1, Y1, X2, Y2;
    // Selected, ListItems and Reserved0 overlay one 8-byte slot; which one is read depends on the
    // item's Type.
    union {
        std::intptr_t Selected;
        FarList* ListItems;
        std::intptr_t Reserved0;
    };
    const wchar_t* History;
    const wchar_t* Mask;
    FARDIALOGITEMFLAGS Flags;
    const wchar_t* Data;
    std::size_t MaxLength;
    std::intptr_t UserData;
    std::intptr_t Reserved[2];
};

using FARDIALOGFLAGS = std::uint64_t;
constexpr FARDIALOGFLAGS FDLG_NONE = 0;

// DM_ values are messages sent to a dialog and DN_ values notifications to its window proc; DN_
// starts at 0x1000, above every DM_ value here, so the ranges do not overlap.
enum FARMESSAGE : int {
    DM_FIRST = 0,
    DM_CLOSE = 1,
    DM_ENABLE = 2,
    DM_GETDLGDATA = 4,
    DM_SETDLGDATA = 11,
    DM_SETFOCUS = 13,
    DM_REDRAW = 14,
    DM_GETFOCUS = 18,
    DM_SETTEXTPTR = 22,
    DM_GETCHECK = 25,
    DM_SETCHECK = 26,
    DM_LISTGETITEM = 29,
    DM_LISTGETCURPOS = 30,
    DM_LISTSETCURPOS = 31,
    DM_LISTUPDATE = 35,
    DM_GETCONSTTEXTPTR = 63,
    DM_GETDLGITEMSHORT = 64,
    DM_SETDLGITEMSHORT = 65,

    DN_FIRST = 0x1000,
    DN_BTNCLICK = 0x1001,
    DN_INITDIALOG = 0x100C,
    DN_LISTCHANGE = 0x100E,
    DN_CONTROLINPUT = 0x1014,
    DN_CLOSE = 0x1015,
};

enum FARCHECKEDSTATE : int { BSTATE_UNCHECKED = 0, BSTATE_CHECKED = 1, BSTATE_3STATE = 2, BSTATE_TOGGLE = 3 };

// ---- The service table ---------------------------------------------------------------------

using FARWINDOWPROC = std::intptr_t(WINAPI*)(HANDLE dialog, std::intptr_t msg, std::intptr_t param1, void* param2);

using FARAPIGETMSG = const wchar_t*(WINAPI*)(const GUID* plugin_id, std::intptr_t msg_id);
using FARAPIMESSAGE = std::intptr_t(WINAPI*)(const GUID* plugin_id, const GUID* id, FARMESSAGEFLAGS flags,
                                             const wchar_t* help_topic, const wchar_t* const* items,
                                             std::size_t items_number, std::intptr_t buttons_number);
using FARAPIADVCONTROL = std::intptr_t(WINAPI*)(const GUID* plugin_id, ADVANCED_CONTROL_COMMANDS command,
                                                std::intptr_t param1, void* param2);
using FARAPIPANELCONTROL = std::intptr_t(WINAPI*)(HANDLE panel, FILE_CONTROL_COMMANDS command,
                                                  std::intptr_t param1, void* param2);
using FARAPIPLUGINSCONTROL = std::intptr_t(WINAPI*)(HANDLE plugin, FAR_PLUGINS_CONTROL_COMMANDS command,
                                                    std::intptr_t param1, void* param2);
using FARAPISETTINGSCONTROL = std::intptr_t(WINAPI*)(HANDLE settings, FAR_SETTINGS_CONTROL_COMMANDS command,
                                                     std::intptr_t param1, void* param2);
using FARAPIDIALOGINIT = HANDLE(WINAPI*)(const GUID* plugin_id, const GUID* id, std::intptr_t x1, std::intptr_t y1,
                                         std::intptr_t x2, std::intptr_t y2, const wchar_t* help_topic,
                                         const FarDialogItem* items, std::size_t items_number,
                                         std::intptr_t reserved, FARDIALOGFLAGS flags, FARWINDOWPROC proc,
                                         void* param);
using FARAPIDIALOGRUN = std::intptr_t(WINAPI*)(HANDLE dialog);
using FARAPIDIALOGFREE = void(WINAPI*)(HANDLE dialog);
using FARAPISENDDLGMESSAGE = std::intptr_t(WINAPI*)(HANDLE dialog, std::intptr_t msg, std::intptr_t param1,
                                                    void* param2);
using FARAPIDEFDLGPROC = FARAPISENDDLGMESSAGE;
using FARSTDPOINTTONAME = const wchar_t*(WINAPI*)(const wchar_t* path);

// A service slot the plug-in never calls.
using UnusedService = void*;

// PointToName is the only typed slot: 28 unused slots after StructSize put it at 8 + 28 * 8 = 232,
// and 17 more bring the table to 47 slots, 376 bytes.
struct FarStandardFunctions {
    std::size_t StructSize;
    UnusedService unused_before_point_to_name[28];  // atoi ... QuoteSpaceOnly
    FARSTDPOINTTONAME PointToName;
    UnusedService unused_after_point_to_name[17];  // GetPathRoot ... FormatFileSize
};

// 33 pointer-sized slots, 264 bytes. Counting from slot 0, FSF is slot 16 (offset 128), AdvControl
// slot 18 (144) and SettingsControl slot 31 (248); adding, removing or reordering any slot moves
// these and trips the assertions below.
struct PluginStartupInfo {
    std::size_t StructSize;
    const wchar_t* ModuleName;
    UnusedService Menu;
    FARAPIMESSAGE Message;
    FARAPIGETMSG GetMsg;
    FARAPIPANELCONTROL PanelControl;
    UnusedService unused_screen_and_dirs[10];  // SaveScreen ... EditorControl
    FarStandardFunctions* FSF;
    UnusedService ShowHelp;
    FARAPIADVCONTROL AdvControl;
    UnusedService InputBox;
    UnusedService ColorDialog;
    FARAPIDIALOGINIT DialogInit;
    FARAPIDIALOGRUN DialogRun;
    FARAPIDIALOGFREE DialogFree;
    FARAPISENDDLGMESSAGE SendDlgMessage;
    FARAPIDEFDLGPROC DefDlgProc;
    UnusedService ViewerControl;
    FARAPIPLUGINSCONTROL PluginsControl;
    UnusedService FileFilterControl;
    UnusedService RegExpControl;
    UnusedService MacroControl;
    FARAPISETTINGSCONTROL SettingsControl;
    void* Private;
};

// ---- Exported entry points -------------------------------------------------------------------

using GetGlobalInfoFn = void(WINAPI*)(GlobalInfo*);
using SetStartupInfoFn = void(WINAPI*)(const PluginStartupInfo*);
using GetPluginInfoFn = void(WINAPI*)(PluginInfo*);
using OpenFn = HANDLE(WINAPI*)(const OpenInfo*);
using ConfigureFn = std::intptr_t(WINAPI*)(const ConfigureInfo*);
using ExitFn = void(WINAPI*)(const ExitInfo*);
using ProcessSynchroEventFn = std::intptr_t(WINAPI*)(const ProcessSynchroEventInfo*);

// Minus one cast to HANDLE; it has the same bits as panel_active(), so the two are told apart only
// by where they are used.
inline HANDLE invalid_handle() { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)); }

// The host's layouts on 64-bit Windows; the POSIX build has the same sizes because
// every member there is 8 bytes or a 4-byte enum in the same place.
static_assert(sizeof(void*) == 8, "the host interface is declared for 64-bit targets");
// Each assertion fixes a size or offset the host's tables have, so a layout change fails the build
// instead of misreading a table at run time.
static_assert(sizeof(PluginStartupInfo) == 264);
static_assert(sizeof(FarStandardFunctions) == 376);
static_assert(offsetof(FarStandardFunctions, PointToName) == 232);
static_assert(offsetof(PluginStartupInfo, FSF) == 128);
static_assert(offsetof(PluginStartupInfo, AdvControl) == 144);
static_assert(offsetof(PluginStartupInfo, SettingsControl) == 248);
static_assert(sizeof(GlobalInfo) == 88);
static_assert(sizeof(PluginInfo) == 96);
static_assert(sizeof(FarGetPluginInformation) == 40);
static_assert(sizeof(FarSettingsCreate) == 32);
static_assert(sizeof(FarSettingsItem) == 48);
static_assert(sizeof(FarSettingsValue) == 24);
static_assert(sizeof(FarList) == 24);
static_assert(sizeof(FarListItem) == 32);
static_assert(sizeof(FarListPos) == 24);
static_assert(sizeof(FarListGetItem) == 48);
static_assert(sizeof(FarListUpdate) == 48);
static_assert(sizeof(ProgressValue) == 24);
static_assert(sizeof(ProcessSynchroEventInfo) == 24);
static_assert(sizeof(FarDialogItem) == 112);
// Twenty bytes with 4-byte alignment, which is why GlobalInfo's second VersionInfo starts at 28
// with no padding.
static_assert(sizeof(VersionInfo) == 20);

}  // namespace far
