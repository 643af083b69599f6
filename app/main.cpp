#include <windows.h>

#include "ui/Unit1.h"
#include "winkit/Application.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int showCommand) {
    winkit::TApplication& application = winkit::Application();
    application.Initialize(showCommand);
    application.CreateForm(Form1);
    application.Run();
    return 0;
}
