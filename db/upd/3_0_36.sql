/* Lists of ids given to the stock providers as bound text, read by one
   procedure, in place of lists written into the statements. */

/* The whole numbers of a list written as text ("12,7,40"), in the order
   written, empty items left out: anything else is refused by the conversion.
   The text is read a piece at a time, so a list is as long as its callers
   need: one statement serves lists of any length. */
create or alter procedure sp_int_list (ids blob sub_type text)
returns (id integer) as
declare total integer^
declare readfrom integer = 1^
declare rest varchar(4000) = ''^
declare p integer^
declare n integer^
declare item varchar(4000)^
begin
  total = coalesce(char_length(ids), 0)^
  while (readfrom <= total) do
  begin
    rest = rest || substring(ids from readfrom for 2000)^
    readfrom = readfrom + 2000^
    p = 1^
    n = position(',', rest)^
    while (n > 0) do
    begin
      item = trim(substring(rest from p for n - p))^
      if (item <> '') then
      begin
        id = cast(item as integer)^
        suspend^
      end
      p = n + 1^
      n = position(',', rest, p)^
    end
    rest = substring(rest from p)^
  end
  item = trim(rest)^
  if (item <> '') then
  begin
    id = cast(item as integer)^
    suspend^
  end
end;
