#pragma once

#include <vector>

#include "exercises/ExerciseOverlays.hpp"
#include "platform/Clip.hpp"

namespace ebook {

// A matching exercise: items `drag0`.. are dragged onto targets `drop0`..; item i belongs on target i.
// A wrong check sends the wrong items home and shows the wrong overlay from frame 2; a right check
// shows the correct overlay and locks the items until try again.
class DragDropExercise : public Clip {
 public:
  struct Row {
    unsigned pairs = 0;
    OverlayPair overlays;
  };
  using Params = Row;
  static Row readParams(ParamReader& in);
  static KindContract contract(const Row& row);
  DragDropExercise(Stage& stage, const ClipClass& cls, Row row);

 protected:
  void enteredFrame(int frame) override;

 private:
  struct DropTarget {
    Node* node = nullptr;
    bool Balnk = true;  // free
  };
  struct DragItem {
    Node* node = nullptr;
    double xPos = 0, yPos = 0;      // home
    DropTarget* dropObj = nullptr;  // the target it sits on
  };

  void init();
  void dragObj(const EventInfo& e);
  void dropObj(const EventInfo& e);
  void checkWords(const EventInfo& e);
  void checkPostions();
  void removefeedBack(const EventInfo& e);
  void removegood(const EventInfo& e);
  void playAgain(const EventInfo& e);

  void collectPairs();
  DragItem* itemOf(const Node* node);
  DropTarget* freeTargetUnder(const DragItem& item);
  bool onOwnTarget(std::size_t i) const;
  void sendHome(DragItem& item);  // home with the normal look
  void moveHome(DragItem& item);  // home, its target freed, look unchanged
  void placeOn(DragItem& item, DropTarget& target);

  Row row_;
  // Filled once per set-up and never resized, so the items' target pointers stay valid.
  std::vector<DragItem> DragArr;
  std::vector<DropTarget> DropArr;
  DragItem* currentObj = nullptr;
  ExerciseOverlays overlays_;
};

}  // namespace ebook
