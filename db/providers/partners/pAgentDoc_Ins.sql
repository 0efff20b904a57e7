-- right: TfmKAgent insert
-- The identity document of a private person or an employee.
insert into agentdoc (kaid, docname, docseries, docnum, docwhoproduce, docdate)
values (:kaid, :docname, :docseries, :docnum, :docwhoproduce, :docdate)
