// The names of the windows' controls, in one place: the layout tables build
// the controls under these names and the code finds them by the same
// constants, so a misspelt name does not compile. The names are the
// system's own (kind and number); the comment says what each one is.
//
// A control the code must find is looked up with Form::operator[], which
// throws when the name is missing; Form::Find is for a control that may be
// absent.
#pragma once

#include <string_view>

namespace assets {

// Form1, the game window.
namespace form1 {
inline constexpr std::string_view kScreen = "Screen";  // the playfield picture box
inline constexpr std::string_view kLabel1 = "Label1";  // the score
inline constexpr std::string_view kLabel2 = "Label2";  // "S" under the hull bar
inline constexpr std::string_view kLabel3 = "Label3";  // the level
inline constexpr std::string_view kLabel4 = "Label4";  // "E" under the weapon bar
inline constexpr std::string_view kLabel5 = "Label5";  // "Punkte"
inline constexpr std::string_view kLabel6 = "Label6";  // "Level"
inline constexpr std::string_view kLabel7 = "Label7";  // "Highscore " and the highscore
inline constexpr std::string_view kShape1 = "Shape1";  // the hull bar
inline constexpr std::string_view kShape2 = "Shape2";  // the weapon bar
inline constexpr std::string_view kImage1 = "Image1";  // the textured border
inline constexpr std::string_view kImage2 = "Image2";  // the banner
}  // namespace form1

// The frame every menu window (Form3 to Form6) shares.
namespace menu_frame {
inline constexpr std::string_view kLabel3 = "Label3";  // the black panel
inline constexpr std::string_view kImage1 = "Image1";  // the textured border
}  // namespace menu_frame

// Form3, the main menu.
namespace form3 {
inline constexpr std::string_view kLabel1 = "Label1";  // "Starte Spiel"
inline constexpr std::string_view kLabel2 = "Label2";  // "Beenden"
inline constexpr std::string_view kLabel4 = "Label4";  // "Optionen"
inline constexpr std::string_view kLabel5 = "Label5";  // "Information"
inline constexpr std::string_view kLabel6 = "Label6";  // "Schiffsklasse"
inline constexpr std::string_view kImage2 = "Image2";  // the banner (the credits)
}  // namespace form3

// Form4, the options.
namespace form4 {
inline constexpr std::string_view kCommand1 = "Command1";  // "Highscore zuruecksetzen"
inline constexpr std::string_view kOption1 = "Option1";    // "Leicht"
inline constexpr std::string_view kOption2 = "Option2";    // "Mittel"
inline constexpr std::string_view kOption3 = "Option3";    // "Schwer"
inline constexpr std::string_view kCheck1 = "Check1";      // "Sound": the effects switch
inline constexpr std::string_view kCheck2 = "Check2";      // "Hintergrundmusik": music in a game
inline constexpr std::string_view kLabel1 = "Label1";      // "Schwierigkeitsgrad:"
inline constexpr std::string_view kLabel2 = "Label2";      // "Zurueck"
inline constexpr std::string_view kLabel4 = "Label4";      // the title "Optionen"
inline constexpr std::string_view kShape1 = "Shape1";      // the rounded frame of the options
}  // namespace form4

// Form5, the ship class.
namespace form5 {
inline constexpr std::string_view kImage2 = "Image2";  // class 1
inline constexpr std::string_view kImage3 = "Image3";  // class 2
inline constexpr std::string_view kImage4 = "Image4";  // class 3
inline constexpr std::string_view kImage5 = "Image5";  // class 4
inline constexpr std::string_view kLabel2 = "Label2";  // "Zurueck"
inline constexpr std::string_view kLabel6 = "Label6";  // the title "Schiffsklasse"
}  // namespace form5

// Form6, the information.
namespace form6 {
inline constexpr std::string_view kLabel1 = "Label1";  // "Steuerung:"
inline constexpr std::string_view kLabel2 = "Label2";  // "Zurueck"
inline constexpr std::string_view kLabel4 = "Label4";  // "Feuern:"
inline constexpr std::string_view kLabel5 = "Label5";  // the title "Information"
inline constexpr std::string_view kLabel6 = "Label6";  // "S P A C E"
inline constexpr std::string_view kImage2 = "Image2";  // arrow left
inline constexpr std::string_view kImage3 = "Image3";  // arrow up
inline constexpr std::string_view kImage4 = "Image4";  // arrow right
inline constexpr std::string_view kImage5 = "Image5";  // arrow down
}  // namespace form6

}  // namespace assets
