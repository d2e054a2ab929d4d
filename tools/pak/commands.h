#ifndef QUORVEX_TOOLS_PAK_COMMANDS_H
#define QUORVEX_TOOLS_PAK_COMMANDS_H

// Commands of quorvex-pak. Each gets the arguments after its own name and
// returns the process exit status. A new command is one function here, its
// own source file, and one line in the table in main.cpp.

int CommandList(int argc, char** argv);
int CommandExtract(int argc, char** argv);
int CommandTest(int argc, char** argv);
int CommandCreate(int argc, char** argv);

#endif
