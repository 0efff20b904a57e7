-- right: TfmBank modify
-- The person keeps its bank: a person of another bank is left alone.
update bankspersons
set name = :name, phone = :phone, email = :email, job = :job, notes = :notes
where personid = :personid and bankid = :bankid
