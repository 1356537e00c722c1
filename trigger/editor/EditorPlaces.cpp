#include "PluginEditor.h"

// The PLACES and path-bar menus and the favourite stars on folder rows.
// Not built yet.

void NewProjectAudioProcessorEditor::showPlacesMenu() {}
void NewProjectAudioProcessorEditor::placesMenuItemChosen (int) {}
void NewProjectAudioProcessorEditor::showPathBarMenu() {}
void NewProjectAudioProcessorEditor::pathBarMenuItemChosen (int) {}
juce::Rectangle<int> NewProjectAudioProcessorEditor::getFavouriteStarBounds (int, int) const { return {}; }
bool NewProjectAudioProcessorEditor::isOverFavouriteStar (int, int, juce::Point<int>) { return false; }
