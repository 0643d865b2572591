// The review of the selected station: the draft, the device's own review of it, and the submission.
import { useCallback, type ReactNode } from 'react';
import { useStationReviews } from '../hooks/useStationReviews';
import { pageConcern } from './concern';
import { pick } from './context-value';
import { useDataControls, useDataState } from './data';
import { useShownView, useViewControls } from './view';

type Reviews = ReturnType<typeof useStationReviews>;
const stateFields = ['submitting', 'submitError', 'draft', 'hasSubmitted', 'localReview'] as const;

export type ReviewsState = Pick<Reviews, (typeof stateFields)[number]>;
export interface ReviewControls {
  setDraft: Reviews['setDraft'];
  /** Sends the draft; once it has gone through, back to the station's detail. */
  submitReview: () => void;
}

const concern = pageConcern<ReviewsState, ReviewControls>('Reviews');

export function ReviewsProvider({ children }: { children: ReactNode }) {
  const { data } = useDataState();
  const { setData } = useDataControls();
  const { selectedStation } = useShownView();
  const { backFromReviews } = useViewControls();
  const reviews = useStationReviews({
    station: selectedStation,
    localStationReviews: data.localStationReviews,
    onLocalReviewSaved: setData,
  });
  const { submitReview: send, setDraft } = reviews;
  const submitReview = useCallback(() => {
    void send().then((sent) => {
      if (sent) backFromReviews();
    });
  }, [send, backFromReviews]);
  return (
    <concern.Provide state={pick(reviews, stateFields)} controls={{ setDraft, submitReview }}>
      {children}
    </concern.Provide>
  );
}

export const useReviews = concern.useState;
export const useReviewControls = concern.useControls;
