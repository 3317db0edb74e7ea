// The design manager's design and file commands: create, delete and copy a
// design, copy, rename and delete a file, and their two small boxes. Every
// command ends in the design directory with its drive set.
//
// Fields that name a design take design-name characters only, so a command
// acts only on DRELMPROJ + a design name of at most 8 characters; the
// originals of Delete File and Rename File are plain file names in the design
// directory. Copy File keeps paths: copying elsewhere is its job.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace hub::shell {

// Command results: 0 cancelled or nothing done, 1 failed, 2 done (the caller
// reloads its lists).
enum CommandResult : uint8_t { kCommandNone = 0, kCommandFailed = 1, kCommandDone = 2 };

// Module initialisation (once); also gives the restore its check of the
// restored design's references.
void InitDesignCommands();

// Two lines in the message rectangle (529 x 76 centred): width 0 shows the
// text, 12 makes an entry field with the text as caption taking file-name
// characters, a larger width on line 2 path characters, other widths
// design-name characters. An entry field's value (at most 12 characters)
// comes back in its text, a shown line gives an empty text. TRUE for OK.
bool MessageBox2(std::string& text1, uint8_t width1, std::string& text2, uint8_t width2, bool withCancel);

// The new name and how to copy it: 0 cancelled, 3 all files, 2 all but the
// configuration files. captionAndName: the caption in, the name typed out.
uint8_t AskNewDesign(std::string& captionAndName, uint8_t width);

// The dialogs (the repeating ones until Cancel); the result of the last
// operation. entryDesign: the design manager's design at entry, TEMPLATE
// after the current design was deleted.
uint8_t NewDesign();
uint8_t DeleteDesign(std::string& entryDesign);
uint8_t CopyDesign();
uint8_t CopyFileCommand();
uint8_t RenameFileCommand();
uint8_t DeleteFileCommand();

// What each dialog does with the names it took.
uint8_t CreateDesignNamed(std::string_view name, uint8_t mode);
uint8_t DeleteDesignNamed(std::string_view name, std::string& entryDesign);
uint8_t CopyDesignNamed(std::string_view source, std::string_view destination);
uint8_t CopyFileNamed(std::string_view source, std::string_view destination);
uint8_t RenameFileNamed(std::string_view original, std::string_view newName);
uint8_t DeleteFileNamed(std::string_view name);

// A design directory emptied of its ordinary files and removed from the
// project directory ("Recover incomplete commands"); never TEMPLATE.
void RemoveDesignDirectory(std::string_view name);

}  // namespace hub::shell
