#pragma once
// The launcher's one window: fourteen game tiles, the clock and the exit
// button. Its controls are built from the stored layout in Unit1Layout.cpp.
#include "winkit/Button.h"
#include "winkit/Form.h"
#include "winkit/Image.h"
#include "winkit/Timer.h"

using winkit::TBitBtn;
using winkit::TButton;
using winkit::TCloseAction;
using winkit::TImage;
using winkit::TObject;
using winkit::TTimer;

class TForm1 : public winkit::TForm {
public:
    TForm1();

    // Components, in the order of the stored description.
    TImage* Image1 = nullptr;
    TImage* Image2 = nullptr;
    TImage* Image4 = nullptr;
    TImage* Image5 = nullptr;
    TImage* Image6 = nullptr;
    TImage* Image7 = nullptr;
    TImage* Image8 = nullptr;
    TImage* Image9 = nullptr;
    TImage* Image10 = nullptr;
    TImage* Image11 = nullptr;
    TImage* Image12 = nullptr;
    TImage* Image13 = nullptr;
    TImage* Image14 = nullptr;
    TButton* _3 = nullptr;
    TButton* _5 = nullptr;
    TButton* _2 = nullptr;
    TButton* _10 = nullptr;
    TButton* _4 = nullptr;
    TButton* _1 = nullptr;
    TButton* _9 = nullptr;
    TButton* _8 = nullptr;
    TButton* _7 = nullptr;
    TButton* _6 = nullptr;
    TButton* _12 = nullptr;
    TButton* _11 = nullptr;
    TButton* _13 = nullptr;
    TButton* _14 = nullptr;
    TBitBtn* BitBtn1 = nullptr;
    TBitBtn* OraBtn = nullptr;
    TTimer* Timer1 = nullptr;
    TImage* Image3 = nullptr;
    TTimer* Timer2 = nullptr;

    // Event handlers.
    void FormCreate(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void _1Click(TObject* Sender);
    void _2Click(TObject* Sender);
    void _3Click(TObject* Sender);
    void _4Click(TObject* Sender);
    void _5Click(TObject* Sender);
    void _6Click(TObject* Sender);
    void _7Click(TObject* Sender);
    void _8Click(TObject* Sender);
    void _9Click(TObject* Sender);
    void _10Click(TObject* Sender);
    void _11Click(TObject* Sender);
    void _12Click(TObject* Sender);
    void _13Click(TObject* Sender);
    void _14Click(TObject* Sender);
    void BitBtn1Click(TObject* Sender);
    void Timer2Timer(TObject* Sender);
    void FormPaint(TObject* Sender);

private:
    void LoadLayout();
};

extern TForm1* Form1;
