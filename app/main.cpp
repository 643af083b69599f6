#include <windows.h>

#include <exception>

#include "ui/Unit1.h"
#include "winkit/Application.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int showCommand) {
    winkit::TApplication& application = winkit::Application();
    try {
        application.Initialize(showCommand);
        application.CreateForm(Form1);
        application.Run();
    } catch (const std::exception& error) {
        // A window that cannot even be built still gets the error box.
        application.ShowException(error);
    }
    return 0;
}
