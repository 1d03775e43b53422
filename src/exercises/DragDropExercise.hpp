#pragma once

#include <vector>

#include "exercises/Exercise.hpp"

namespace ebook {

// A matching exercise: items `drag0`.. are dragged onto targets `drop0`..; item i belongs on target i.
// A wrong check sends the wrong items home and shows the wrong overlay from frame 2; a right check
// shows the correct overlay and locks the items until try again.
class DragDropExercise : public Exercise {
 public:
  struct Row {
    unsigned pairs = 0;
    OverlayPair overlays;
  };
  using Params = Row;
  static Row readParams(ParamReader& in);
  static KindContract contract(const Row& row);
  DragDropExercise(Stage& stage, const ClipClass& cls, Row row);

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

  void prepare() override { collectPairs(); }
  void setUpAnswers() override;  // init: the items wired at their homes, every target free
  bool markAnswers() override;   // the wrong items home
  void lockAnswers() override;
  void clearAnswers() override;  // every item home with its normal look

  void dragObj(const EventInfo& e);
  void dropObj(const EventInfo& e);
  void collectPairs();
  DragItem* itemOf(const Node* node);
  DropTarget* freeTargetUnder(const DragItem& item);
  bool onOwnTarget(std::size_t i) const;
  void sendHome(DragItem& item);  // home with the normal look
  void moveHome(DragItem& item);  // home, its target freed, look unchanged
  void placeOn(DragItem& item, DropTarget& target);
  void makeCheckLive();

  Row row_;
  // Filled once per set-up and never resized, so the items' target pointers stay valid.
  std::vector<DragItem> DragArr;
  std::vector<DropTarget> DropArr;
  DragItem* currentObj = nullptr;
};

}  // namespace ebook
