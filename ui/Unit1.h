/*
 * Component pointers start null and are filled by LoadLayout through member pointers held in the
 * layout tables. The same tables bind the handler methods below to the controls.
 */
#pragma once
// The launcher's one window: fourteen game tiles, the clock and the exit
// button. Its controls are built from the stored layout in Unit1Layout.cpp.
#include "winkit/Button.h"
#include "winkit/Form.h"
#include "winkit/Image.h"
#include "winkit/Timer.h"

// The constructor builds every control before assigning the form's own events, so FormCreate finds
// all the fields filled.
class TForm1 : public winkit::TForm {
public:
    TForm1();

    // Components, in the order of the stored description.
    winkit::TImage* Image1 = nullptr;
    winkit::TImage* Image2 = nullptr;
    winkit::TImage* Image4 = nullptr;
    winkit::TImage* Image5 = nullptr;
    winkit::TImage* Image6 = nullptr;
    winkit::TImage* Image7 = nullptr;
    winkit::TImage* Image8 = nullptr;
    winkit::TImage* Image9 = nullptr;
    winkit::TImage* Image10 = nullptr;
    winkit::TImage* Image11 = nullptr;
    winkit::TImage* Image12 = nullptr;
    winkit::TImage* Image13 = nullptr;
    winkit::TImage* Image14 = nullptr;
    // Tile buttons are numbered by game, not by declaration order. Each one shares its click
    // handler with one of the images.
    winkit::TButton* _3 = nullptr;
    winkit::TButton* _5 = nullptr;
    winkit::TButton* _2 = nullptr;
    winkit::TButton* _10 = nullptr;
    winkit::TButton* _4 = nullptr;
    winkit::TButton* _1 = nullptr;
    winkit::TButton* _9 = nullptr;
    winkit::TButton* _8 = nullptr;
    winkit::TButton* _7 = nullptr;
    winkit::TButton* _6 = nullptr;
    winkit::TButton* _12 = nullptr;
    winkit::TButton* _11 = nullptr;
    winkit::TButton* _13 = nullptr;
    winkit::TButton* _14 = nullptr;
    // BitBtn1 closes the form. OraBtn shows the time that Timer2Timer writes into its caption.
    winkit::TBitBtn* BitBtn1 = nullptr;
    winkit::TBitBtn* OraBtn = nullptr;
    // Timer1 is created with no handler.
    winkit::TTimer* Timer1 = nullptr;
    winkit::TImage* Image3 = nullptr;
    winkit::TTimer* Timer2 = nullptr;

    // Event handlers.
    void FormCreate(winkit::TObject* Sender);
    void FormCloseQuery(winkit::TObject* Sender, bool& CanClose);
    void FormClose(winkit::TObject* Sender, winkit::TCloseAction& Action);
    // Each _NClick launches catalogue game N.
    void _1Click(winkit::TObject* Sender);
    void _2Click(winkit::TObject* Sender);
    void _3Click(winkit::TObject* Sender);
    void _4Click(winkit::TObject* Sender);
    void _5Click(winkit::TObject* Sender);
    void _6Click(winkit::TObject* Sender);
    void _7Click(winkit::TObject* Sender);
    void _8Click(winkit::TObject* Sender);
    void _9Click(winkit::TObject* Sender);
    void _10Click(winkit::TObject* Sender);
    void _11Click(winkit::TObject* Sender);
    void _12Click(winkit::TObject* Sender);
    void _13Click(winkit::TObject* Sender);
    void _14Click(winkit::TObject* Sender);
    void BitBtn1Click(winkit::TObject* Sender);
    void Timer2Timer(winkit::TObject* Sender);
    void FormPaint(winkit::TObject* Sender);

private:
    // Runs once from the constructor.
    void LoadLayout();
};

extern TForm1* Form1;
