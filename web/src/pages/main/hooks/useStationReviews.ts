// The review state of the main page: the draft for the selected station, the device's own review of it, and the
// submission (to the maker's service first, then into the program's local records).
import { useCallback, useMemo, useRef, useState, type Dispatch, type SetStateAction } from 'react';
import { invoke } from '../../../lib/bridge';
import {
  buildStationReview,
  duplicateReviewMessage,
  emptyReviewDraft,
  findLocalReview,
  reviewRefusal,
  submitStationReview,
  type ReviewDraft,
} from '../data/station-review';
import type { AppData, LocalStationReviewRecord, Station } from '../data/types';

export interface StationReviewsOptions {
  station: Station | null;
  localStationReviews: readonly LocalStationReviewRecord[];
  onLocalReviewSaved: (data: AppData) => void;
}

export function useStationReviews({ station, localStationReviews, onLocalReviewSaved }: StationReviewsOptions) {
  const [submitting, setSubmitting] = useState(false);
  const [submitError, setSubmitError] = useState('');
  const [draft, setDraft] = useState<ReviewDraft>(emptyReviewDraft);
  const stationId = station?.id ?? null;
  const [draftStationId, setDraftStationId] = useState(stationId);
  // Another station (or none) starts from an empty draft and no error.
  if (draftStationId !== stationId) {
    setDraftStationId(stationId);
    setDraft(emptyReviewDraft);
    setSubmitError('');
  }

  const localReview = useMemo(() => findLocalReview(station, localStationReviews), [station, localStationReviews]);
  const latest = useRef({ station, localReview, draft, onLocalReviewSaved });
  latest.current = { station, localReview, draft, onLocalReviewSaved };

  const submitReview = useCallback(async (): Promise<boolean> => {
    const { station, localReview, draft } = latest.current;
    if (!station) {
      setSubmitError('未找到当前中转站，无法提交评价。');
      return false;
    }
    if (localReview) {
      setSubmitError(duplicateReviewMessage);
      return false;
    }
    const review = buildStationReview(station, draft);
    const refusal = reviewRefusal(review);
    if (refusal) {
      setSubmitError(refusal);
      return false;
    }
    setSubmitting(true);
    setSubmitError('');
    try {
      await submitStationReview(review);
      const data = await invoke('save_station_review_record', { input: { stationId: station.id, ...review } });
      latest.current.onLocalReviewSaved(data);
      setDraft(emptyReviewDraft);
      return true;
    } catch (error) {
      setSubmitError(error instanceof Error ? error.message : String(error));
      return false;
    } finally {
      setSubmitting(false);
    }
  }, []);

  return {
    submitting,
    submitError,
    draft,
    setDraft: setDraft as Dispatch<SetStateAction<ReviewDraft>>,
    submitReview,
    localReview,
    hasSubmitted: localReview !== null,
  };
}
