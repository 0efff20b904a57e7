/* Goods arrive at no negative price. */
create or alter exception e_turn_price 'Position @1 of document @2 brings goods in at a negative price @3';
