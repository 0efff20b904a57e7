-- right: TfmCountries modify
update countries set name = :name, shortname = :shortname
where cid = :cid
